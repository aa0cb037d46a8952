/*
 * Computes the next unlock in whole-day arithmetic on ticks and turns tick dates to text and back.
 */
#include "game/meta/daily_reward_schedule.h"

#include <charconv>

namespace game {

vl::DateTicks NextDailyUnlock(vl::DateTicks utcNow) {
  // Division truncates toward zero, so negative ticks are shifted to round down: -1 gives day -1,
  // not 0.
  const vl::DateTicks day = utcNow >= 0 ? utcNow / kTicksPerDay : (utcNow - kTicksPerDay + 1) / kTicksPerDay;
  return (day + 1) * kTicksPerDay + kDailyUnlockTimeOfDay;
}

std::string FormatDateTicks(vl::DateTicks ticks) { return std::to_string(ticks); }

std::optional<vl::DateTicks> ParseDateTicks(std::string_view text) {
  vl::DateTicks value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end || value < 0) return std::nullopt;
  return value;
}

}  // namespace game
