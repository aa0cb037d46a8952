/*
 * Runs one alpha fade at a time on the panel's image, counted in unscaled time so it works while
 * the game is paused.
 */
#include "game/presentation/screen_panel.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_image.h"

namespace game {

vl::Routine ScreenPanel::Run(float target, double seconds, bool destroyAfter) {
  vl::UiImage* image = gameObject().GetComponent<vl::UiImage>();
  const float from = image ? image->color.a : 0.0f;
  const vl::Time& time = engine().time();
  double t = 0;
  while (t < seconds) {
    co_await vl::NextFrame();
    t += time.unscaledDeltaTime;
    // From 0 to 0.6 in 0.2 s, t = 0.05 gives 0.15. The clamp makes a long last frame land exactly
    // on the target.
    if (image) image->color.a = from + (target - from) * static_cast<float>(std::min(1.0, t / seconds));
  }
  if (destroyAfter) scene().Destroy(gameObject());
}

void ScreenPanel::FadeTo(float alpha, double seconds) {
  // Also cancels a pending fade-out, and with it the destruction at its end.
  StopAllRoutines();
  StartRoutine(Run(alpha, seconds, false));
}

void ScreenPanel::FadeOutAndDestroy(double seconds) {
  StopAllRoutines();
  StartRoutine(Run(0.0f, seconds, true));
}

VL_REGISTER(ScreenPanel) { vl::ComponentClass<ScreenPanel>("ScreenPanel"); }

}  // namespace game
