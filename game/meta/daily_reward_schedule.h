#pragma once
// When the next daily reward comes: 03:00 UTC of the calendar day after the claim, whatever the hour of the
// claim (a claim at 23:30 UTC waits three and a half hours, one at 03:30 UTC twenty-three and a half). The
// date is kept as the decimal text of its ticks (100 ns since 0001-01-01, UTC).
#include <optional>
#include <string>
#include <string_view>

#include "engine/time/wall_clock.h"

namespace game {

constexpr vl::DateTicks kTicksPerDay = 86'400 * vl::kTicksPerSecond;
constexpr vl::DateTicks kDailyUnlockTimeOfDay = 3 * 3'600 * vl::kTicksPerSecond;  // 03:00 UTC
// The longest honest wait: a claim at 00:00 UTC waits 27 hours. A stored date beyond now plus this (and an
// hour of slack) was not written by this clock: the clock was set back, or the text was edited.
constexpr vl::DateTicks kLongestDailyWait = 28 * 3'600 * vl::kTicksPerSecond;

vl::DateTicks NextDailyUnlock(vl::DateTicks utcNow);
std::string FormatDateTicks(vl::DateTicks ticks);
// The stored text as ticks: digits only (an optional minus), in range; empty for anything else.
std::optional<vl::DateTicks> ParseDateTicks(std::string_view text);

}  // namespace game
