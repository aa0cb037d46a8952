#pragma once
// The scene system that runs a scene's tweens in the frame: normal tweens after Update (with the timers),
// late tweens after LateUpdate, fixed tweens in each fixed step after FixedUpdate. Scaled tweens advance by
// the frame's game time, unscaled ones by its real time.
#include "engine/core/scene_system.h"
#include "engine/tween/tween_manager.h"

namespace vl {

class Scene;

class TweenSystem final : public SceneSystem {
 public:
  // The scene's tweens; the system is added to the scene on first use.
  static TweenManager& Of(Scene& scene);

  TweenManager& tweens() { return tweens_; }

  void OnFixedStep(Scene& scene, const Time& time) override;
  void OnAfterUpdate(Scene& scene, const Time& time) override;
  void OnLateUpdate(Scene& scene, const Time& time) override;

 private:
  TweenManager tweens_;
};

}  // namespace vl
