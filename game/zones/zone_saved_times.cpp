/*
 * Reads a building's stored start and target times and sets ok only if both parse, the target is
 * not before the start, and the start is not too far ahead of now. Each failure logs one error and
 * returns without setting ok, on which the caller begins a new period.
 */
#include "game/zones/zone_saved_times.h"

#include <fmt/format.h>

#include <string>

#include "engine/core/log.h"
#include "game/ground/save_system.h"
#include "game/zones/date_timer.h"

namespace game {

SavedTimes ReadSavedTimes(std::string_view startKey, std::string_view targetKey, double farFutureSeconds,
                          std::string_view building) {
  SavedTimes result;
  const std::string startText = SaveSystem::LoadRaw(startKey);
  const std::string targetText = SaveSystem::LoadRaw(targetKey);
  const std::optional<vl::DateTicks> start = ParseUtcTime(startText);
  const std::optional<vl::DateTicks> target = ParseUtcTime(targetText);
  if (!start || !target) {
    // When both texts are bad, only the start is reported.
    const bool startBad = !start;
    vl::LogError(
        fmt::format("{}: stored time '{}' under \"{}\" is not a UTC time; its timer starts again now",
                    building, startBad ? startText : targetText, startBad ? startKey : targetKey));
    return result;
  }
  // Equal times pass.
  if (*target < *start) {
    vl::LogError(
        fmt::format("{}: stored target under \"{}\" lies before its start; its timer starts again now",
                    building, targetKey));
    return result;
  }
  // Positive when the start lies ahead of now. With a limit of 86400 s, a start 7200 s ahead is
  // accepted and one 90000 s ahead is refused.
  const double ahead = static_cast<double>(*start - UtcNow()) / vl::kTicksPerSecond;
  if (ahead > farFutureSeconds) {
    vl::LogError(
        fmt::format("{}: stored start under \"{}\" lies {:.0f} s in the future; its timer starts again now",
                    building, startKey, ahead));
    return result;
  }
  result.ok = true;
  result.start = *start;
  result.target = *target;
  return result;
}

}  // namespace game
