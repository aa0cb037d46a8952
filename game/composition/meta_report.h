#pragma once
// The report's keys of the meta progression: the tracked variables (and, as they come, chests, collections
// and quests).
namespace vl {
class Report;
}

namespace game {

// Reads AnalyticsConfig into the variable tracker and preloads the variables the game feeds in play.
void StartVariableTracking();
// Writes what the meta progression still holds back (tracked variables without auto-save); at quit.
void SaveMetaState();
void WriteMetaReport(vl::Report& report);

}  // namespace game
