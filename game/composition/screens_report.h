#pragma once
// The screens' part of the run report: the popups opened (by name, with counts), the daily rewards claimed
// in the run and the day of the row stored now, whether the rating was asked for, and the coins rewards gave.
namespace vl {
class Report;
}

namespace game {

void WriteScreensReport(vl::Report& report);

}  // namespace game
