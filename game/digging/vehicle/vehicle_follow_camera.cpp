/*
 * Keeps its object at a fixed offset from a target, easing after it once the frame's updates are
 * done. The target is looked up every frame, so the camera stays put until a vehicle exists and
 * then picks it up. placed_ marks that the first placement is over, after which every move is
 * eased.
 */
#include "game/digging/vehicle/vehicle_follow_camera.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "game/digging/vehicle/player.h"
#include "game/digging/vehicle/player_logic.h"

namespace game {

glm::vec3 VehicleFollowCamera::Follow(const glm::vec3& current, const glm::vec3& wanted, float smoothTime,
                                      float dt) {
  // Also keeps a zero smoothTime out of the division below.
  if (smoothTime <= 0.0f) return wanted;
  // After one smoothTime, 0.35 s by default, about 63% of the gap to a resting target is closed.
  const float share = 1.0f - std::exp(-dt / smoothTime);
  return current + (wanted - current) * share;
}

vl::GameObject* VehicleFollowCamera::Target() const {
  if (vl::GameObject* t = target.Get()) return t;
  Player* player = PlayerLogic::Instance ? PlayerLogic::Instance->player() : nullptr;
  return player ? &player->gameObject() : nullptr;
}

void VehicleFollowCamera::LateUpdate() {
  vl::GameObject* t = Target();
  if (!t) return;
  const glm::vec3 anchor = t->transform().position();
  const glm::vec3 wanted = anchor + offset;
  // Unscaled time lets the camera go on easing while game time is slowed or paused.
  const float dt = static_cast<float>(engine().time().unscaledDeltaTime);
  const glm::vec3 now =
      (!placed_ && snapOnFirstFrame) ? wanted : Follow(transform().position(), wanted, smoothTime, dt);
  placed_ = true;
  // The position goes in before LookAt, which turns the object from where it stands. The view
  // direction is then lookOffset - offset, by default (0, -13, 13), 45 degrees downwards.
  transform().SetPosition(now);
  // Looks at the point ahead of where the camera's anchor is now, so the view never swings sideways.
  transform().LookAt(now - offset + lookOffset);
}

VL_REGISTER(VehicleFollowCamera) {
  vl::ComponentClass<VehicleFollowCamera>("VehicleFollowCamera")
      .Field("target", &VehicleFollowCamera::target)
      .Field("offset", &VehicleFollowCamera::offset)
      .Field("lookOffset", &VehicleFollowCamera::lookOffset)
      .Field("smoothTime", &VehicleFollowCamera::smoothTime)
      .Field("snapOnFirstFrame", &VehicleFollowCamera::snapOnFirstFrame);
}

}  // namespace game
