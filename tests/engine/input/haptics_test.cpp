/*
 * Checks the haptics rules that need no device. One part drives the RecordingHaptics double to see
 * which pulses are accepted, recorded or cancelled. The other looks at PatternFor, which turns a
 * kind or a custom pulse into timed motor steps, and holds its patterns to the limits that
 * playback on a real pad depends on.
 */
#include "engine/input/haptics.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/input/recording_haptics.h"

namespace vl {
namespace {

TEST(Haptics, RecordingDoubleRecordsPulsesInOrder) {
  RecordingHaptics haptics;
  EXPECT_TRUE(haptics.Pulse(HapticKind::Success));
  EXPECT_TRUE(haptics.Pulse(HapticPulse::Custom(0.25f, 40)));
  // None asks for nothing, so it is refused and leaves no entry, which keeps the count below at
  // two.
  EXPECT_FALSE(haptics.Pulse(HapticKind::None));
  ASSERT_EQ(haptics.Pulses().size(), 2u);
  EXPECT_EQ(haptics.Pulses()[0].kind, HapticKind::Success);
  EXPECT_EQ(haptics.Pulses()[1].kind, HapticKind::Custom);
  EXPECT_FLOAT_EQ(haptics.Pulses()[1].strength, 0.25f);
  EXPECT_FLOAT_EQ(haptics.Pulses()[1].durationMs, 40);
}

TEST(Haptics, DisablingCancelsAndDropsLaterPulses) {
  RecordingHaptics haptics;
  haptics.SetEnabled(false);
  // Only the change from on to off cancels; a second switch-off is no change.
  EXPECT_EQ(haptics.CancelCount(), 1);
  EXPECT_FALSE(haptics.Pulse(HapticKind::Heavy));
  EXPECT_TRUE(haptics.Pulses().empty());
  haptics.SetEnabled(false);  // already off: nothing more to cancel
  EXPECT_EQ(haptics.CancelCount(), 1);
  haptics.SetEnabled(true);
  EXPECT_TRUE(haptics.Pulse(HapticKind::Heavy));
  EXPECT_EQ(haptics.Pulses().size(), 1u);
}

TEST(Haptics, EveryKindMapsToAWellFormedPattern) {
  // Kept by hand: a new kind has to be added here to be checked. None is left out because its
  // pattern is empty, and Custom because it needs a strength and a duration.
  const HapticKind kinds[] = {HapticKind::Selection, HapticKind::Light,   HapticKind::Medium,
                              HapticKind::Heavy,     HapticKind::Success, HapticKind::Warning,
                              HapticKind::Failure};
  for (HapticKind kind : kinds) {
    SCOPED_TRACE(static_cast<int>(kind));
    const RumblePattern p = PatternFor(kind);
    ASSERT_GE(p.count, 1);
    ASSERT_LE(p.count, RumblePattern::kMaxSteps);
    EXPECT_EQ(p.steps[0].startSeconds, 0.0f) << "a pulse is felt at once";
    for (int i = 0; i < p.count; ++i) {
      const RumbleStep& s = p.steps[i];
      EXPECT_GE(s.low, 0.0f);
      EXPECT_LE(s.low, 1.0f);
      EXPECT_GE(s.high, 0.0f);
      EXPECT_LE(s.high, 1.0f);
      // At least one motor must run, otherwise the step would be a silent gap.
      EXPECT_GT(s.low + s.high, 0.0f);
      EXPECT_GT(s.seconds, 0.0f);
      if (i == 0) continue;
      const RumbleStep& before = p.steps[i - 1];
      EXPECT_GE(s.startSeconds, before.startSeconds + before.seconds) << "steps do not overlap";
      // When the strengths match the running rumble, SDL just extends its time and does not call
      // the driver, so two equal steps would feel like one.
      EXPECT_TRUE(s.low != before.low || s.high != before.high) << "SDL drops a repeat of the running rumble";
    }
    // The controller tests count on this bound when a single one-second Update is meant to finish
    // a pattern.
    EXPECT_LT(p.TotalSeconds(), 0.5f);
  }
  EXPECT_EQ(PatternFor(HapticKind::None).count, 0);
}

TEST(Haptics, ImpactsGrowHeavierFromLightToHeavy) {
  // Only the low motor's strength is compared, so the high motor may be tuned freely.
  const float light = PatternFor(HapticKind::Light).steps[0].low;
  const float medium = PatternFor(HapticKind::Medium).steps[0].low;
  const float heavy = PatternFor(HapticKind::Heavy).steps[0].low;
  EXPECT_LT(light, medium);
  EXPECT_LT(medium, heavy);
}

// One input pair and its expected result. With steps at 0 nothing plays and the last two fields
// are ignored; otherwise low is expected on both motors.
struct CustomCase {
  float strength, durationMs;
  int steps;
  float low, seconds;
};

TEST(Haptics, CustomPulsesAreClampedToTheirRanges) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Too much is cut to the limit: strength 2 becomes 1, and 1e9 ms becomes kMaxCustomMs. Negative
  // or NaN input gives an empty pattern. NaN needs its own rows because comparisons with it are
  // false, so a plain range check can let it through.
  const CustomCase cases[] = {
      {0.5f, 100, 1, 0.5f, 0.1f},
      {2.0f, 100, 1, 1.0f, 0.1f},
      {0.5f, 1e9f, 1, 0.5f, HapticPulse::kMaxCustomMs / 1000.0f},
      {-1.0f, 100, 0, 0, 0},
      {0.5f, -100, 0, 0, 0},
      {nan, 100, 0, 0, 0},
      {0.5f, nan, 0, 0, 0},
  };
  for (const CustomCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.strength << " for " << c.durationMs << " ms");
    const RumblePattern p = PatternFor(HapticPulse::Custom(c.strength, c.durationMs));
    ASSERT_EQ(p.count, c.steps);
    if (c.steps == 0) continue;
    EXPECT_FLOAT_EQ(p.steps[0].low, c.low);
    EXPECT_FLOAT_EQ(p.steps[0].high, c.low);
    EXPECT_FLOAT_EQ(p.steps[0].seconds, c.seconds);
  }
}

}  // namespace
}  // namespace vl
