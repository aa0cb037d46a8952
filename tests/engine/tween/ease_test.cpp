/*
 * Samples the easing functions, which turn a time from 0 to 1 into progress. Properties shared by
 * all eases are checked in loops over the whole enum, which rely on its values running from 0 to
 * kEaseCount - 1 without gaps. Individual shapes are checked at chosen points.
 */
#include "engine/tween/ease.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vl {
namespace {

TEST(Ease, EveryEaseStartsAtZeroAndEndsAtOneExactly) {
  for (int i = 0; i < kEaseCount; ++i) {
    const Ease e = static_cast<Ease>(i);
    SCOPED_TRACE(std::string(EaseName(e)));
    // The ends are compared exactly, without a tolerance, so that an eased value lands on its
    // target and not just near it.
    EXPECT_EQ(EvaluateEase(e, 0.0f), 0.0f);
    EXPECT_EQ(EvaluateEase(e, 1.0f), 1.0f);
    // Outside [0, 1] the time is clamped, so no ease extrapolates (and NaN cannot leak out).
    EXPECT_EQ(EvaluateEase(e, -0.5f), 0.0f);
    EXPECT_EQ(EvaluateEase(e, 2.0f), 1.0f);
    EXPECT_EQ(EvaluateEase(e, std::nanf("")), 0.0f);
    // Near the ends the curves are continuous with their exact end points (circ is the steepest).
    EXPECT_NEAR(EvaluateEase(e, 1e-6f), 0.0f, 0.01f);
    // Circ has a vertical tangent at one end: a time 1e-6 away from it already changes the value
    // by about sqrt(2e-6) = 0.0014, which the tolerance of 0.01 admits.
    EXPECT_NEAR(EvaluateEase(e, 1.0f - 1e-6f), 1.0f, 0.01f);
  }
}

TEST(Ease, KnownValuesInBetween) {
  struct Case {
    Ease ease;
    float t;
    float expected;
  };
  // The values follow from the formulas: InOutQuad at 0.25 is 2 * 0.0625 = 0.125, InExpo at 0.5 is
  // 2^-5 = 1/32, and OutSine at 1/3 is the sine of 30 degrees. The InOut entries at 0.5 rest on
  // the symmetry about the middle.
  const Case cases[] = {
      {Ease::Linear, 0.25f, 0.25f},       {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},       {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.75f, 0.875f},   {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},     {Ease::InOutCubic, 0.5f, 0.5f},
      {Ease::InQuart, 0.5f, 0.0625f},     {Ease::InOutSine, 0.5f, 0.5f},
      {Ease::OutSine, 1.0f / 3.0f, 0.5f}, {Ease::InExpo, 0.5f, 1.0f / 32.0f},
      {Ease::InOutBounce, 0.5f, 0.5f},    {Ease::InOutBack, 0.5f, 0.5f},
      {Ease::InOutElastic, 0.5f, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(EaseName(c.ease)) + " at " + std::to_string(c.t));
    EXPECT_NEAR(EvaluateEase(c.ease, c.t), c.expected, 1e-5f);
  }
}

TEST(Ease, BackOvershootsAndBounceStaysInside) {
  // The minima start high and the maxima low so that samples replace them. The loop leaves out
  // both ends, whose values are fixed.
  float minInBack = 1.0f, maxOutBack = 0.0f, minBounce = 1.0f, maxBounce = 0.0f;
  for (int i = 1; i < 100; ++i) {
    const float t = i / 100.0f;
    minInBack = std::min(minInBack, EvaluateEase(Ease::InBack, t));
    maxOutBack = std::max(maxOutBack, EvaluateEase(Ease::OutBack, t));
    minBounce = std::min(minBounce, EvaluateEase(Ease::OutBounce, t));
    maxBounce = std::max(maxBounce, EvaluateEase(Ease::OutBounce, t));
  }
  EXPECT_NEAR(minInBack, -0.1f, 0.005f);  // the classic 10 % overshoot
  EXPECT_NEAR(maxOutBack, 1.1f, 0.005f);
  EXPECT_GE(minBounce, 0.0f);
  EXPECT_LE(maxBounce, 1.0f);
  // A larger overshoot pulls further back.
  EXPECT_LT(EvaluateEase(Ease::InBack, 0.3f, 3.0f), EvaluateEase(Ease::InBack, 0.3f));
}

TEST(Ease, NamesRoundTripAndUnknownNamesAreRejected) {
  for (int i = 0; i < kEaseCount; ++i) {
    const Ease e = static_cast<Ease>(i);
    // Two eases with the same name would fail here too, since a lookup can return only one of
    // them.
    ASSERT_EQ(EaseFromName(EaseName(e)), e);
  }
  EXPECT_EQ(EaseFromName("OutQuad"), Ease::OutQuad);
  // Lookup is case-sensitive, and an unknown name gives an empty result instead of a default ease.
  EXPECT_FALSE(EaseFromName("outquad").has_value());
  EXPECT_FALSE(EaseFromName("").has_value());
}

}  // namespace
}  // namespace vl
