/*
 * Holds two small links to the vehicle's controller: one picks the wheels' animation from its
 * standing flag, the other switches level progression on when a tagged collider enters a trigger.
 * Neither remembers anything between calls.
 */
#include "game/digging/vehicle/wheels_animator.h"

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/digging/vehicle/player.h"
#include "game/digging/vehicle/player_controller.h"
#include "game/digging/vehicle/player_logic.h"
#include "game/toolkit/animator.h"

namespace game {

void WheelsAnimator::LateUpdate() {
  Animator* a = _animator.Get();
  const PlayerController* c = _controller.Get();
  if (!a || !c) return;
  const std::string& state = c->isStand ? _states.Idle : _states.Run;
  // Play is called only when the state differs, so a running animation is not started afresh each
  // frame.
  if (!a->IsInState(state)) a->Play(state);
}

void EntranceTrigger::OnTriggerEnter(vl::Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  // The controller is sought in three places, each tried only if the one before found nothing:
  // above the collider, above its rigidbody, and at the level's player. A tagged collider outside
  // the vehicle's hierarchy can therefore still count.
  PlayerController* controller = other.gameObject().GetComponentInParent<PlayerController>();
  if (!controller)
    if (vl::Rigidbody* body = other.attachedRigidbody())
      controller = body->gameObject().GetComponentInParent<PlayerController>();
  if (!controller && PlayerLogic::Instance)
    if (Player* player = PlayerLogic::Instance->player()) controller = player->Controller.Get();
  // The flag is only ever raised here, so driving through again asks for the same value.
  if (controller) controller->SetIsLevelProgressionEnabled(true);
}

VL_REGISTER(WheelsAnimator) {
  vl::Record<WheelsAnimationStates>("WheelsAnimationStates")
      .Field("Run", &WheelsAnimationStates::Run)
      .Field("Idle", &WheelsAnimationStates::Idle);
  vl::ComponentClass<WheelsAnimator>("WheelsAnimator")
      .Field("_animator", &WheelsAnimator::_animator)
      .Field("_controller", &WheelsAnimator::_controller)
      .Field("_states", &WheelsAnimator::_states);
  vl::ComponentClass<EntranceTrigger>("EntranceTrigger");
}

}  // namespace game
