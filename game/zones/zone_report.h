#pragma once
// The zones' part of the run report: zones bought, and each idle building's levels, what waits in it and
// what it made while the game was closed. A building that is not in the current level reports its stored
// state.
namespace vl {
class Report;
class Scene;
}  // namespace vl

namespace game {

void WriteZonesReport(vl::Report& report, const vl::Scene* scene);

}  // namespace game
