/*
 * Reads the operating system's clock, once for UTC ticks and once for the local zone's current
 * offset.
 */
#include "engine/time/wall_clock.h"

#include <chrono>
#include <ctime>

namespace vl {

DateTicks SystemWallClock::UtcNow() const {
  using namespace std::chrono;
  const auto since = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
  // Rounds down to whole ticks: 250 ns past the epoch adds 2.
  return kUnixEpochTicks + since / 100;
}

int SystemWallClock::LocalOffsetSeconds() const {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return static_cast<int>(local.tm_gmtoff);
}

}  // namespace vl
