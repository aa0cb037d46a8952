/*
 * Runs one alpha fade at a time: Begin records the start, target and length, and LateUpdate
 * interpolates until the time is up. A positive seconds_ means a fade is running. A new call
 * replaces the running fade and starts from the alpha reached so far.
 */
#include "game/presentation/screen_panel.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/ui/ui_image.h"
#include "game/presentation/popup.h"

namespace game {

void ScreenPanel::Begin(float target, double seconds, bool hideAfter) {
  const vl::UiImage* image = gameObject().GetComponent<vl::UiImage>();
  from_ = image ? image->color.a : 0.0f;
  target_ = target;
  // LateUpdate takes zero seconds for "no fade", so an instant fade gets a tiny length instead;
  // otherwise the target alpha and the hiding would never happen.
  seconds_ = std::max(seconds, 1e-6);
  elapsed_ = 0;
  hideAfter_ = hideAfter;
  startFrame_ = engine().time().frameCount;
}

void ScreenPanel::FadeTo(float alpha, double seconds) { Begin(alpha, seconds, false); }

void ScreenPanel::FadeOutAndHide(double seconds) { Begin(0.0f, seconds, true); }

void ScreenPanel::LateUpdate() {
  if (seconds_ <= 0) return;
  const vl::Time& time = engine().time();
  if (time.frameCount == startFrame_) return;  // from the next frame on, as the popup's own fade
  elapsed_ += time.unscaledDeltaTime;
  // The min keeps a long frame from overshooting. Fading from 0 to 0.8 over 0.4 s, the alpha after
  // 0.1 s is 0.2.
  if (auto* image = gameObject().GetComponent<vl::UiImage>())
    image->color.a = from_ + (target_ - from_) * static_cast<float>(std::min(1.0, elapsed_ / seconds_));
  if (elapsed_ < seconds_) return;
  seconds_ = 0;
  if (hideAfter_) gameObject().SetActive(false);
}

VL_REGISTER(ScreenPanel) { vl::ComponentClass<ScreenPanel>("ScreenPanel"); }

}  // namespace game
