// The wall-clock timer of the idle buildings and the stored text of its times.
#include "game/zones/date_timer.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace game {
namespace {

constexpr vl::DateTicks kNewYear2026 = 639028224000000000LL;  // 2026-01-01 00:00 UTC

TEST(DateTimerText, UtcTimesGoToTheirStoredTextAndBack) {
  // 639028224000000000 + 4611686018427387904 = 5250714242427387904.
  EXPECT_EQ(FormatUtcTime(kNewYear2026), "5250714242427387904") << "ticks plus the UTC marker 2^62";
  // The value one tick after New Year shows that the text keeps single ticks and does not round to
  // seconds.
  for (const vl::DateTicks t : {vl::DateTicks{1}, kNewYear2026, kNewYear2026 + 1, kMaxDateTicks}) {
    SCOPED_TRACE(t);
    EXPECT_EQ(UtcTimeTextOf(t).view(), FormatUtcTime(t)) << "the kept-buffer form saves the same text";
    const std::optional<vl::DateTicks> back = ParseUtcTime(FormatUtcTime(t));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, t);
  }
}

TEST(DateTimerText, TextsThatNameNoUtcTimeAreRejected) {
  // Besides plain words these are a valid text with a character added at either end, ticks without
  // the marker, a negated text, the bare marker (zero ticks), the largest signed 64-bit value, and
  // a number too large for 64 bits.
  for (const char* text :
       {"", "soon", "5250714242427387904x", " 5250714242427387904", "639028224000000000",
        "-5250714242427387904", "4611686018427387904", "9223372036854775807", "99999999999999999999"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(ParseUtcTime(text));
  }
}

class DateTimerTest : public ::testing::Test {
 protected:
  DateTimerTest() {
    auto manual = std::make_unique<vl::ManualWallClock>(kNewYear2026);
    // The raw pointer is taken before the move hands ownership to the engine, so it is usable only
    // while the engine keeps this clock.
    clock = manual.get();
    engine.SetWallClock(std::move(manual));
  }
  vl::Engine engine;
  vl::ManualWallClock* clock = nullptr;
};

TEST_F(DateTimerTest, FinishesWhenTheClockReachesTheTarget) {
  DateTimer timer;
  timer.AddSeconds(30);
  EXPECT_FALSE(timer.IsFinish()) << "not launched";
  timer.Reload(false);
  EXPECT_FALSE(timer.isLaunched) << "a reload does not launch";
  timer.Launch();
  EXPECT_EQ(timer.GetStartDateTime(), kNewYear2026);
  EXPECT_EQ(timer.GetTargetDateTime(), kNewYear2026 + 30 * vl::kTicksPerSecond);
  struct Step {
    double seconds;
    bool finished;
  } const steps[] = {{29.9, false}, {0.1, true}, {100, true}};
  // The advances add up to 29.9, 30.0 and 130 s after the launch, so reaching the target exactly
  // already counts as finished.
  for (const Step& s : steps) {
    clock->Advance(s.seconds);
    EXPECT_EQ(timer.IsFinish(), s.finished) << s.seconds;
  }
  timer.Stop();
  EXPECT_FALSE(timer.IsFinish());
}

TEST_F(DateTimerTest, ASavedTimerTakesItsTimesAndPeriodOnce) {
  DateTimer timer;
  // The period comes from the difference of the two times, 45 - 15 = 30 s, and the target lies 15
  // s in the past.
  timer.LaunchSaved(kNewYear2026 - 45 * vl::kTicksPerSecond, kNewYear2026 - 15 * vl::kTicksPerSecond);
  EXPECT_DOUBLE_EQ(timer.targetSeconds, 30.0);
  EXPECT_TRUE(timer.IsFinish());
  timer.LaunchSaved(kNewYear2026, kNewYear2026 + 600 * vl::kTicksPerSecond);
  EXPECT_EQ(timer.GetStartDateTime(), kNewYear2026 - 45 * vl::kTicksPerSecond)
      << "a launched timer keeps its times";
  timer.Reload(false);
  // The reload counts the recovered 30 s from the present clock, not from the saved start.
  EXPECT_EQ(timer.GetTargetDateTime(), kNewYear2026 + 30 * vl::kTicksPerSecond);
}

TEST_F(DateTimerTest, UnsetTimesNeverFinishAndSaySo) {
  DateTimer timer;
  // Setting the flag directly skips Launch and LaunchSaved, which would have filled in the times.
  timer.isLaunched = true;
  vl::LogCapture log;
  EXPECT_FALSE(timer.IsFinish());
  EXPECT_TRUE(log.Contains("DateTimer startDateTime or targetDateTime doesnt set"));
}

}  // namespace
}  // namespace game
