#pragma once
// Easing functions: map a normalised time t in [0, 1] to a progress, with Ease(0) = 0 and Ease(1) = 1
// exactly. Back and elastic eases overshoot [0, 1] in between; bounce stays inside.
#include <optional>
#include <string_view>

namespace vl {

enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;
inline constexpr float kDefaultBackOvershoot = 1.70158f;  // the classic 10% overshoot of the back eases

// Progress at normalised time t (clamped to [0, 1]). `overshoot` only affects the back eases.
float EvaluateEase(Ease ease, float t, float overshoot = kDefaultBackOvershoot);

std::string_view EaseName(Ease ease);                     // "OutQuad", as authored in data
std::optional<Ease> EaseFromName(std::string_view name);  // exact, case-sensitive; nullopt for unknown names

}  // namespace vl
