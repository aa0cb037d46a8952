/*
 * Evaluates keyframe curves at, between and beyond their keys, and checks how keys are ordered and
 * validated. A key holds a time, a value, an incoming and an outgoing tangent; a segment takes its
 * shape from the outgoing tangent of its left key and the incoming tangent of its right key. Times
 * outside the keys give the nearest end value.
 */
#include "engine/tween/animation_curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vl {
namespace {

TEST(AnimationCurve, PassesThroughItsKeysAndClampsOutside) {
  // The middle key has different tangents on its two sides, which must not affect the value at the
  // key itself.
  const AnimationCurve c({{0.0f, 1.0f, 0.0f, 0.0f}, {1.0f, 3.0f, 2.0f, -1.0f}, {2.0f, 0.5f, 0.0f, 0.0f}});
  EXPECT_FLOAT_EQ(c.Evaluate(0.0f), 1.0f);
  EXPECT_FLOAT_EQ(c.Evaluate(1.0f), 3.0f);
  EXPECT_FLOAT_EQ(c.Evaluate(2.0f), 0.5f);
  EXPECT_FLOAT_EQ(c.Evaluate(-10.0f), 1.0f);
  EXPECT_FLOAT_EQ(c.Evaluate(10.0f), 0.5f);
  // NaN has no place in the order of times, so the result is fixed as the first key's value and
  // NaN does not spread.
  EXPECT_FLOAT_EQ(c.Evaluate(std::nanf("")), 1.0f);
}

TEST(AnimationCurve, HermiteBetweenKeys) {
  // Tangents equal to the chord's slope make a straight line.
  const AnimationCurve line = AnimationCurve::Linear(0.0f, 2.0f, 4.0f, 10.0f);
  // The slope is (10 - 2) / 4 = 2, so time 1 gives 2 + 2 = 4 and time 3 gives 2 + 6 = 8.
  EXPECT_FLOAT_EQ(line.Evaluate(1.0f), 4.0f);
  EXPECT_FLOAT_EQ(line.Evaluate(3.0f), 8.0f);
  // Flat tangents make smoothstep: 3s^2 - 2s^3.
  const AnimationCurve smooth = AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
  EXPECT_FLOAT_EQ(smooth.Evaluate(0.5f), 0.5f);
  EXPECT_FLOAT_EQ(smooth.Evaluate(0.25f), 3 * 0.0625f - 2 * 0.015625f);
  // Tangents are slopes per unit of time, so they scale with the segment's length (2 here): at s = 0.25,
  // h10 = 0.140625 and h11 = -0.046875, each multiplied by 2 * slope; at the middle they cancel.
  const AnimationCurve bent({{0.0f, 0.0f, 0.0f, 1.0f}, {2.0f, 0.0f, 1.0f, 0.0f}});
  EXPECT_NEAR(bent.Evaluate(0.5f), (0.140625f - 0.046875f) * 2.0f, 1e-6f);
  EXPECT_NEAR(bent.Evaluate(1.0f), 0.0f, 1e-6f);
}

TEST(AnimationCurve, InfiniteTangentMakesAStepAndEqualTimesJump) {
  const float inf = std::numeric_limits<float>::infinity();
  // An infinite outgoing tangent holds the left value until the next key's time is reached, so
  // 0.99 still gives 1.
  const AnimationCurve step({{0.0f, 1.0f, 0.0f, inf}, {1.0f, 5.0f, 0.0f, 0.0f}});
  EXPECT_FLOAT_EQ(step.Evaluate(0.99f), 1.0f);
  EXPECT_FLOAT_EQ(step.Evaluate(1.0f), 5.0f);
  const AnimationCurve jump({{0.0f, 0.0f}, {1.0f, 1.0f}, {1.0f, 4.0f}, {2.0f, 4.0f}});
  // Two keys share time 1. The later one in the list opens the next segment, which is flat from 4
  // to 4, so equal times must keep their given order.
  EXPECT_FLOAT_EQ(jump.Evaluate(1.5f), 4.0f);
}

TEST(AnimationCurve, KeysAreSortedAndAddKeyKeepsOrder) {
  AnimationCurve c({{2.0f, 20.0f}, {0.0f, 0.0f}, {1.0f, 10.0f}});
  ASSERT_EQ(c.length(), 3);
  EXPECT_EQ(c.keys()[0].time, 0.0f);
  EXPECT_EQ(c.keys()[2].time, 2.0f);
  c.AddKey({1.5f, 15.0f});
  // This key lies before all others and so moves the start time to -1.
  c.AddKey({-1.0f, -10.0f});
  ASSERT_EQ(c.length(), 5);
  for (int i = 1; i < c.length(); ++i) EXPECT_LT(c.keys()[i - 1].time, c.keys()[i].time);
  EXPECT_EQ(c.startTime(), -1.0f);
  EXPECT_EQ(c.endTime(), 2.0f);
}

TEST(AnimationCurve, EmptyAndSingleKeyCurvesAreConstant) {
  EXPECT_EQ(AnimationCurve().Evaluate(0.3f), 0.0f);
  const AnimationCurve one({{5.0f, 7.0f}});
  EXPECT_EQ(one.Evaluate(-1.0f), 7.0f);
  EXPECT_EQ(one.Evaluate(9.0f), 7.0f);
}

TEST(AnimationCurve, FromKeysRejectsBrokenKeysNamingThem) {
  struct Case {
    Keyframe bad;
    const char* message;
  };
  const float nan = std::nanf("");
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {{nan, 1.0f}, "key 1: time is not a finite number"},
      {{inf, 1.0f}, "key 1: time is not a finite number"},
      {{1.0f, nan}, "key 1: value is not a finite number"},
      {{1.0f, 1.0f, nan, 0.0f}, "key 1: tangent is not a number"},
  };
  for (const Case& c : cases) {
    std::string error;
    // The broken key comes second, so the zero-based index in the message has to be 1.
    EXPECT_FALSE(AnimationCurve::FromKeys({{0.0f, 0.0f}, c.bad}, &error).has_value());
    EXPECT_EQ(error, c.message);
  }
  std::string error;
  // An infinite tangent is valid because it marks a step; in a tangent only NaN is refused, while
  // times must be finite.
  const auto good = AnimationCurve::FromKeys({{0.0f, 0.0f, 0.0f, inf}, {1.0f, 1.0f}}, &error);
  ASSERT_TRUE(good.has_value());
  EXPECT_TRUE(error.empty());
  EXPECT_EQ(good->length(), 2);
}

}  // namespace
}  // namespace vl
