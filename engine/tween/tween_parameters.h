#pragma once
// A tween parameter set as components author it: how long, which ease, in which phase of the frame.
// Registered as the record "TweenParameters" with the fields duration, ease, updateMode, unscaled, delay.
#include "engine/tween/tween.h"

namespace vl {

struct TweenParameters {
  float duration = 0.5f;  // seconds per loop
  Ease ease = Ease::OutQuad;
  UpdateMode updateMode = UpdateMode::Normal;
  bool unscaled = false;  // ignore the time scale
  float delay = 0.0f;     // seconds before the start

  // Applies everything but the duration (which the tween was made with).
  template <class Self>
  Self& ApplyTo(TweenSettings<Self>& tween) const {
    return tween.SetEase(ease).SetUpdate(updateMode, unscaled).SetDelay(delay);
  }
};

}  // namespace vl
