#pragma once
// DateTimer: a wall-clock countdown between a UTC start and a UTC target, for production that runs while the
// game is closed. The period is targetMinutes minutes plus targetSeconds seconds; Reload starts a period at
// the engine's wall clock (so --clock-offset and tests move it). The two times survive restarts through
// their stored text form, FormatUtcTime / ParseUtcTime.
#include <optional>
#include <string>
#include <string_view>

#include "engine/time/wall_clock.h"

namespace game {

// 2^62: added to the tick count of a stored time to mark it as UTC.
inline constexpr vl::DateTicks kUtcTimeMarker = 4611686018427387904LL;
// The last tick of 9999-12-31, the latest time a stored text may name.
inline constexpr vl::DateTicks kMaxDateTicks = 3155378975999999999LL;

// The stored text of a UTC time: the decimal tick count plus the UTC marker ("5249719563...").
std::string FormatUtcTime(vl::DateTicks utc);
// The same text held in a buffer of its own, for saves made in play (no allocation).
struct UtcTimeText {
  char chars[24];  // a signed 64-bit number needs at most 20
  unsigned char size = 0;
  std::string_view view() const { return std::string_view(chars, size); }
};
UtcTimeText UtcTimeTextOf(vl::DateTicks utc);
// Back from the stored text: empty when the text is not a whole number, lacks the UTC marker or names no
// time between year 1 and year 9999.
std::optional<vl::DateTicks> ParseUtcTime(std::string_view text);

// The engine's wall clock now, UTC ticks (the system clock when no engine runs).
vl::DateTicks UtcNow();

class DateTimer {
 public:
  vl::DateTicks startDateTime = 0;   // UTC ticks; 0: unset
  vl::DateTicks targetDateTime = 0;  // UTC ticks; 0: unset
  double targetSeconds = 0.0;        // seconds of the period
  double targetMinutes = 0.0;        // minutes of the period
  bool isLaunched = false;

  DateTimer() = default;
  explicit DateTimer(bool isLaunchedFromStart) {
    if (isLaunchedFromStart) Launch();
  }

  void Launch();  // if not launched: launched and a period starts now
  // Unless not launched and isIgnoreLaunch is false: start = now, target = now + the period, launched.
  void Reload(bool isIgnoreLaunch);
  // If not launched: takes both times, the period becomes |start - target| seconds, launched.
  void LaunchSaved(vl::DateTicks start, vl::DateTicks target);
  void Stop() { isLaunched = false; }
  void Reset() { targetSeconds = targetMinutes = 0.0; }  // a zero period; takes effect at the next reload
  void AddSeconds(double s) { targetSeconds += s; }
  void AddMinutes(double m) { targetMinutes += m; }
  double PeriodSeconds() const { return targetMinutes * 60.0 + targetSeconds; }
  vl::DateTicks GetStartDateTime() const { return startDateTime; }
  vl::DateTicks GetTargetDateTime() const { return targetDateTime; }
  bool HasTimes() const { return startDateTime != 0 && targetDateTime != 0; }
  // False when not launched, and (logged) when a time is unset; else whether now has reached the target.
  bool IsFinish() const;
};

}  // namespace game
