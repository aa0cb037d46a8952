/*
 * Runs a countdown on absolute UTC times and converts those times to and from their stored text.
 * Reload derives the target from the clock once, and IsFinish only compares the clock with it, so
 * no per-frame update is needed. LaunchSaved restores both times instead, so a period that ran out
 * meanwhile is finished at the first check.
 */
#include "game/zones/date_timer.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace game {
namespace {
constexpr double kMaxPeriodSeconds = 100.0 * 365.25 * 86400.0;
}  // namespace

UtcTimeText UtcTimeTextOf(vl::DateTicks utc) {
  UtcTimeText text;
  const auto [end, ec] = std::to_chars(text.chars, text.chars + sizeof text.chars, utc + kUtcTimeMarker);
  text.size = ec == std::errc() ? static_cast<unsigned char>(end - text.chars) : 0;
  return text;
}

std::string FormatUtcTime(vl::DateTicks utc) { return std::string(UtcTimeTextOf(utc).view()); }

std::optional<vl::DateTicks> ParseUtcTime(std::string_view text) {
  int64_t value = 0;
  // Parsing stops at the first character that is no digit, so "12x" leaves end short of the text's
  // end and is refused below.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  // A time without the marker was stored as local or unspecified time: its moment is unknown.
  if (value < kUtcTimeMarker) return std::nullopt;
  const vl::DateTicks ticks = value - kUtcTimeMarker;
  // Zero is refused too, since DateTimer uses 0 for an unset time.
  if (ticks <= 0 || ticks > kMaxDateTicks) return std::nullopt;
  return ticks;
}

vl::DateTicks UtcNow() {
  if (vl::Engine* engine = vl::Engine::Instance()) return engine->wallClock().UtcNow();
  return vl::SystemWallClock().UtcNow();
}

void DateTimer::Launch() {
  if (isLaunched) return;
  // Must be set before the call, because Reload(false) returns at once on a timer that is not
  // launched.
  isLaunched = true;
  Reload(false);
}

void DateTimer::Reload(bool isIgnoreLaunch) {
  if (!isLaunched && !isIgnoreLaunch) return;
  startDateTime = UtcNow();
  // A period beyond a century (a near-zero speed in the data) is a century: the tick count must not overflow.
  const double period = std::clamp(PeriodSeconds(), -kMaxPeriodSeconds, kMaxPeriodSeconds);
  // A negative period puts the target before the start, so the timer is finished at once.
  targetDateTime = startDateTime + static_cast<vl::DateTicks>(std::llround(period * vl::kTicksPerSecond));
  isLaunched = true;
}

void DateTimer::LaunchSaved(vl::DateTicks start, vl::DateTicks target) {
  if (isLaunched) return;
  startDateTime = start;
  targetDateTime = target;
  targetSeconds = static_cast<float>(std::abs(static_cast<double>(start - target)) / vl::kTicksPerSecond);
  isLaunched = true;
}

bool DateTimer::IsFinish() const {
  if (!isLaunched) return false;
  if (!HasTimes()) {
    vl::LogError("DateTimer startDateTime or targetDateTime doesnt set");
    return false;
  }
  return UtcNow() >= targetDateTime;
}

}  // namespace game
