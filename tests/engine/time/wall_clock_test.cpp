#include "engine/time/wall_clock.h"

#include <gtest/gtest.h>

namespace {

TEST(SimulatedWallClock, MovesWithTheGameSecondsFromItsStart) {
  double unscaled = 0.0;
  const vl::DateTicks start = vl::kUnixEpochTicks + 1'800'000'000LL * vl::kTicksPerSecond;
  const vl::SimulatedWallClock clock(start, unscaled, 3600);
  EXPECT_EQ(clock.UtcNow(), start);
  unscaled = 600.25;  // ten minutes of a headless session, whatever the machine's own clock did meanwhile
  EXPECT_EQ(clock.UtcNow(), start + 6'002'500'000LL);
  EXPECT_EQ(clock.LocalNow() - clock.UtcNow(), 3600 * vl::kTicksPerSecond);
}

}  // namespace
