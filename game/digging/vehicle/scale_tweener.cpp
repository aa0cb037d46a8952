/*
 * Animates the X scale of its object alone, with at most one tween of its own at a time, ended
 * when the component is disabled.
 */
#include "game/digging/vehicle/scale_tweener.h"

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/tween/tween_manager.h"
#include "engine/tween/tween_system.h"

namespace game {

void ScaleTweener::Tween(float amount) {
  tween_.Kill();
  // Y and Z start and end at their present values, so only X moves.
  glm::vec3 end = transform().localScale();
  // Inverted with a multiplier of 0.5, an amount of 0.4 ends at 1 - 0.2 = 0.8.
  end.x = TargetFor(amount);
  tween_ = vl::TweenSystem::Of(scene()).Scale(transform(), end, _duration);
  tween_.SetEase(_ease).SetLink(*this);
}

void ScaleTweener::OnDisable() { tween_.Kill(); }

VL_REGISTER(ScaleTweener) {
  vl::ComponentClass<ScaleTweener>("ScaleTweener")
      .Field("_multiplier", &ScaleTweener::_multiplier)
      .Field("_inverted", &ScaleTweener::_inverted)
      .Field("_duration", &ScaleTweener::_duration)
      .Field("_ease", &ScaleTweener::_ease);
}

}  // namespace game
