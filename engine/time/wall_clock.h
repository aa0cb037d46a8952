#pragma once
// The wall clock: real UTC date-time, for idle production and daily timers that run while the game is
// closed. A service so that tests can set the date.
#include <cstdint>

namespace vl {

// 100 ns ticks since 0001-01-01 00:00 UTC (the form the game stores as text numbers).
using DateTicks = int64_t;
constexpr DateTicks kTicksPerSecond = 10'000'000;
constexpr DateTicks kUnixEpochTicks = 621'355'968'000'000'000;  // 1970-01-01

class WallClock {
 public:
  virtual ~WallClock() = default;
  virtual DateTicks UtcNow() const = 0;
  virtual int LocalOffsetSeconds() const = 0;  // local time minus UTC
  DateTicks LocalNow() const { return UtcNow() + LocalOffsetSeconds() * kTicksPerSecond; }
  double UtcSeconds() const { return static_cast<double>(UtcNow() - kUnixEpochTicks) / kTicksPerSecond; }
};

class SystemWallClock final : public WallClock {
 public:
  DateTicks UtcNow() const override;
  int LocalOffsetSeconds() const override;
};

// The system clock shifted by a fixed number of seconds (development: --clock-offset; negative: the past).
class OffsetWallClock final : public WallClock {
 public:
  explicit OffsetWallClock(double offsetSeconds)
      : offset_(static_cast<DateTicks>(offsetSeconds * kTicksPerSecond)) {}
  DateTicks UtcNow() const override { return system_.UtcNow() + offset_; }
  int LocalOffsetSeconds() const override { return system_.LocalOffsetSeconds(); }

 private:
  SystemWallClock system_;
  DateTicks offset_;
};

// A clock that follows the game's own unscaled seconds from a fixed start, so a headless run that simulates
// ten minutes in ten wall seconds also lets ten minutes of idle production pass, the same in every run.
// `unscaledSeconds` is the engine's unscaled time; it must outlive the clock.
class SimulatedWallClock final : public WallClock {
 public:
  SimulatedWallClock(DateTicks startUtc, const double& unscaledSeconds, int localOffsetSeconds = 0)
      : start_(startUtc), unscaled_(unscaledSeconds), localOffset_(localOffsetSeconds) {}
  DateTicks UtcNow() const override {
    return start_ + static_cast<DateTicks>(unscaled_ * static_cast<double>(kTicksPerSecond));
  }
  int LocalOffsetSeconds() const override { return localOffset_; }

 private:
  DateTicks start_;
  const double& unscaled_;
  int localOffset_;
};

// A clock that stands still until told to move.
class ManualWallClock final : public WallClock {
 public:
  explicit ManualWallClock(DateTicks utc = kUnixEpochTicks + 1'767'225'600LL * kTicksPerSecond)  // 2026-01-01
      : utc_(utc) {}
  DateTicks UtcNow() const override { return utc_; }
  int LocalOffsetSeconds() const override { return offset_; }
  void Set(DateTicks utc) { utc_ = utc; }
  void Advance(double seconds) { utc_ += static_cast<DateTicks>(seconds * kTicksPerSecond); }
  void SetLocalOffsetSeconds(int s) { offset_ = s; }

 private:
  DateTicks utc_;
  int offset_ = 0;
};

}  // namespace vl
