/*
 * Turns normalised time from 0 to 1 into eased progress, and converts eases to and from their
 * names. EvaluateEase settles the end points first, so the formulas only see t strictly between 0
 * and 1. The In forms of elastic and bounce are their Out helper turned around, and the InOut
 * forms join two half-size copies at t = 0.5. Both name lookups rely on kNames having the same
 * order as the Ease enum.
 */
#include "engine/tween/ease.h"

#include <array>
#include <cmath>

namespace vl {
namespace {

constexpr float kPi = 3.14159265358979323846f;

float OutBounce(float t) {
  // Four parabolic bounces of decreasing height; the constants make the pieces meet at 1.
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    // Each later piece measures t from the middle of its bounce and adds the height of the dip
    // there. For t = 0.5 the shifted t is about -0.045, giving 0.0156 + 0.75 = 0.7656.
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

float OutElastic(float t) {
  constexpr float c = (2.0f * kPi) / 3.0f;  // period of 0.3 in normalised time
  // The sine swings around 1 while the power halves its size every 0.1 of t. The 0.75 shift makes
  // the sine -1 at t = 0, so the curve starts at 0; at t = 1 it is still about 1.0005.
  return std::pow(2.0f, -10.0f * t) * std::sin((t * 10.0f - 0.75f) * c) + 1.0f;
}

// A list shorter than kEaseCount would still compile and leave empty names at the end.
constexpr std::array<std::string_view, kEaseCount> kNames = {
    "Linear",    "InSine",     "OutSine",     "InOutSine", "InQuad",    "OutQuad",    "InOutQuad",
    "InCubic",   "OutCubic",   "InOutCubic",  "InQuart",   "OutQuart",  "InOutQuart", "InQuint",
    "OutQuint",  "InOutQuint", "InExpo",      "OutExpo",   "InOutExpo", "InCirc",     "OutCirc",
    "InOutCirc", "InBack",     "OutBack",     "InOutBack", "InElastic", "OutElastic", "InOutElastic",
    "InBounce",  "OutBounce",  "InOutBounce",
};

}  // namespace

float EvaluateEase(Ease ease, float t, float overshoot) {
  // The end points are returned exactly, so that a finished tween lands on its end value whatever the
  // rounding of the formulas below (expo and elastic do not reach 0 or 1 by themselves).
  if (!(t > 0.0f)) return 0.0f;  // also catches NaN
  if (t >= 1.0f) return 1.0f;
  const float s = overshoot;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1.0f - std::cos(t * kPi * 0.5f);
    case Ease::OutSine:
      return std::sin(t * kPi * 0.5f);
    case Ease::InOutSine:
      return -(std::cos(kPi * t) - 1.0f) * 0.5f;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return 1.0f - (1.0f - t) * (1.0f - t);
    case Ease::InOutQuad:
      // The factor 2 makes the halves meet at 0.5: t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
      // Cubic, quart and quint need 4, 8 and 16 for the same reason.
      return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic: {
      const float u = 1.0f - t;
      return 1.0f - u * u * u;
    }
    case Ease::InOutCubic: {
      const float u = 1.0f - t;
      return t < 0.5f ? 4.0f * t * t * t : 1.0f - 4.0f * u * u * u;
    }
    case Ease::InQuart:
      return t * t * t * t;
    case Ease::OutQuart: {
      const float u = 1.0f - t;
      return 1.0f - u * u * u * u;
    }
    case Ease::InOutQuart: {
      const float u = 1.0f - t;
      return t < 0.5f ? 8.0f * t * t * t * t : 1.0f - 8.0f * u * u * u * u;
    }
    case Ease::InQuint:
      return t * t * t * t * t;
    case Ease::OutQuint: {
      const float u = 1.0f - t;
      return 1.0f - u * u * u * u * u;
    }
    case Ease::InOutQuint: {
      const float u = 1.0f - t;
      return t < 0.5f ? 16.0f * t * t * t * t * t : 1.0f - 16.0f * u * u * u * u * u;
    }
    case Ease::InExpo:
      // Just above t = 0 this is about 0.001, a tiny step up from the exact 0 returned earlier.
      return std::pow(2.0f, 10.0f * t - 10.0f);
    case Ease::OutExpo:
      return 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::InOutExpo:
      return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) * 0.5f
                      : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) * 0.5f;
    case Ease::InCirc:
      // With t inside 0 to 1 the root's argument can't go negative; the other circular forms
      // depend on that range too.
      return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::OutCirc:
      return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
    case Ease::InOutCirc:
      return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) * 0.5f
                      : (std::sqrt(1.0f - (-2.0f * t + 2.0f) * (-2.0f * t + 2.0f)) + 1.0f) * 0.5f;
    case Ease::InBack:
      // For a positive s the result is below 0 until t reaches s / (s + 1): with s = 1, t = 0.25
      // gives -0.03125.
      return t * t * ((s + 1.0f) * t - s);
    case Ease::OutBack: {
      const float u = t - 1.0f;
      return u * u * ((s + 1.0f) * u + s) + 1.0f;
    }
    case Ease::InOutBack: {
      const float s2 = s * 1.525f;  // keeps the overshoot of each half equal to the single-sided ease
      if (t < 0.5f) {
        const float u = 2.0f * t;
        return u * u * ((s2 + 1.0f) * u - s2) * 0.5f;
      }
      // Here u runs from -1 to 0. At t = 0.5 the s2 terms cancel in both halves, so they meet at
      // 0.5 for any overshoot.
      const float u = 2.0f * t - 2.0f;
      return (u * u * ((s2 + 1.0f) * u + s2) + 2.0f) * 0.5f;
    }
    case Ease::InElastic:
      return 1.0f - OutElastic(1.0f - t);
    case Ease::OutElastic:
      return OutElastic(t);
    case Ease::InOutElastic:
      return t < 0.5f ? (1.0f - OutElastic(1.0f - 2.0f * t)) * 0.5f
                      : (OutElastic(2.0f * t - 1.0f) + 1.0f) * 0.5f;
    case Ease::InBounce:
      // Runs the Out curve backwards and upside down: OutBounce(0.5) is 0.7656, so this gives
      // 0.2344 at t = 0.5.
      return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) * 0.5f
                      : (1.0f + OutBounce(2.0f * t - 1.0f)) * 0.5f;
  }
  // A value outside the enum acts as linear, matching the name EaseName falls back to.
  return t;
}

std::string_view EaseName(Ease ease) {
  const int i = static_cast<int>(ease);
  return i >= 0 && i < kEaseCount ? kNames[i] : std::string_view("Linear");
}

std::optional<Ease> EaseFromName(std::string_view name) {
  for (int i = 0; i < kEaseCount; ++i) {
    // The match is exact, including case: "InSine" is found, "insine" is not.
    if (kNames[i] == name) return static_cast<Ease>(i);
  }
  return std::nullopt;
}

}  // namespace vl
