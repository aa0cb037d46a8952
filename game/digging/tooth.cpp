/*
 * Applies a size and an animation speed to one tooth of the shovel.
 */
#include "game/digging/tooth.h"

#include "engine/core/registry.h"
#include "engine/core/transform.h"
#include "game/toolkit/animator.h"

namespace game {

// Hashed once, so that SetSpeed does not hash the name at each call.
const int32_t Tooth::SpeedId = Animator::StringToHash("Speed");

void Tooth::SetSize(float size) {
  // A fixed tooth keeps its present scale, yet SetSpeed still applies to it.
  if (_fixedSize) return;
  transform().SetLocalScale(glm::vec3(size));
}

void Tooth::SetSpeed(float speed) {
  if (Animator* animator = _animator.Get()) animator->SetFloat(SpeedId, speed);
}

VL_REGISTER(Tooth) {
  vl::ComponentClass<Tooth>("Tooth")
      .Field("_animator", &Tooth::_animator)
      .Field("_fixedSize", &Tooth::_fixedSize);
}

}  // namespace game
