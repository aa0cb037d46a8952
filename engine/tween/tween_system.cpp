#include "engine/tween/tween_system.h"

#include "engine/core/scene.h"

namespace vl {

TweenManager& TweenSystem::Of(Scene& scene) { return scene.GetOrAddSystem<TweenSystem>().tweens(); }

void TweenSystem::OnFixedStep(Scene& scene, const Time& time) {
  // A fixed step stands for fixedDeltaTime of game time, which is fixedDeltaTime / timeScale of real time
  // (there are no fixed steps while the time scale is 0).
  const double real = time.timeScale > 0.0 ? time.fixedDeltaTime / time.timeScale : time.fixedDeltaTime;
  tweens_.Update(UpdateMode::Fixed, static_cast<float>(time.fixedDeltaTime), static_cast<float>(real));
}

void TweenSystem::OnAfterUpdate(Scene& scene, const Time& time) {
  tweens_.Update(UpdateMode::Normal, static_cast<float>(time.deltaTime),
                 static_cast<float>(time.unscaledDeltaTime));
}

void TweenSystem::OnLateUpdate(Scene& scene, const Time& time) {
  tweens_.Update(UpdateMode::Late, static_cast<float>(time.deltaTime),
                 static_cast<float>(time.unscaledDeltaTime));
}

}  // namespace vl
