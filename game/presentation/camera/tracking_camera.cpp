/*
 * Tracks a target held in one of two slots, a physics body or a plain object. In each physics step
 * TargetPosition supplies the point, TrackingStep works out the next position using the state
 * controller's values, and a short tween carries the rig there. Jumps go through MoveTo, which
 * ends that tween first. Awake must have run before ResetPosition, since it records the initial
 * position.
 */
#include "game/presentation/camera/tracking_camera.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/components/camera.h"
#include "engine/tween/tween_system.h"
#include "game/flow/game_events_holder.h"
#include "game/flow/game_logic.h"

namespace game {

namespace {
// A missing GameLogic or Events counts as not paused, so tracking also works without them.
bool GamePaused() {
  const GameLogic* logic = GameLogic::Instance;
  return logic && logic->Events && logic->Events->IsPaused;
}
}  // namespace

glm::vec3 TrackingStep(const glm::vec3& current, const glm::vec3& target, const glm::vec3& offset,
                       float smoothSpeed, bool onlyZ) {
  // The fraction applies per step: at 0.1, a gap of 10 shrinks to 9, then to 8.1. A value of 1 or
  // more lands on the goal at once.
  const float t = std::clamp(smoothSpeed, 0.0f, 1.0f);
  glm::vec3 next = current + (target + offset - current) * t;
  if (onlyZ) {
    next.x = current.x;
    next.y = current.y;
  }
  return next;
}

void TrackingCamera::Awake() {
  _initialPosition = transform().position();
  // The camera must be found before Init, which receives it on the next line.
  if (!_camera) _camera = gameObject().GetComponentInChildren<vl::Camera>(/*includeInactive=*/true);
  _stateController.Init(_camera.Get());
}

void TrackingCamera::SetTarget(vl::Rigidbody* body) {
  Follow(body);
  // Jumps to the body's bare position; the state's offset is closed by the following steps. A null
  // body clears the target and leaves the camera in place.
  if (body) MoveTo(body->position());
}

void TrackingCamera::Follow(vl::Rigidbody* body) {
  _target = body;
  followedObject_ = nullptr;
}

void TrackingCamera::Follow(vl::GameObject* object) {
  // TargetPosition asks for the body first, so one left here would hide the object.
  _target = nullptr;
  followedObject_ = object;
}

bool TrackingCamera::HasTarget() const { return _target || followedObject_; }

bool TrackingCamera::TargetPosition(glm::vec3& out) const {
  if (const vl::Rigidbody* body = _target.Get()) {
    out = body->position();
    return true;
  }
  if (const vl::GameObject* object = followedObject_.Get()) {
    out = object->transform().position();
    return true;
  }
  return false;
}

void TrackingCamera::ResetPosition() { MoveTo(_initialPosition + _stateController._focusState.offset); }

void TrackingCamera::MoveTo(const glm::vec3& position) {
  // A step still running would pull the camera back towards its old goal after the jump.
  stepTween_.Kill();
  stepTween_ = vl::Tween();
  transform().SetPosition(position);
}

void TrackingCamera::FixedUpdate() {
  const CameraStateController& states = _stateController;
  glm::vec3 target;
  // target is filled only when TargetPosition returns true, so it must not be read before this
  // check.
  if (GamePaused() || !states.State || !TargetPosition(target)) return;
  const glm::vec3 next = TrackingStep(transform().position(), target, states.SmoothedOffset,
                                      states.SmoothSpeed, states.State->onlyZ);
  // The new step starts from wherever the last one has got to, and two tweens must not move the
  // same transform.
  stepTween_.Kill();
  const float step = static_cast<float>(engine().time().fixedDeltaTime);
  stepTween_ = vl::TweenSystem::Of(scene())
                   .Move(transform(), next, step)
                   .SetEase(vl::Ease::Linear)
                   .SetUpdate(vl::UpdateMode::Fixed)
                   .SetLink(*this);
}

VL_REGISTER(TrackingCamera) {
  vl::ComponentClass<TrackingCamera>("TrackingCamera")
      .Field("_camera", &TrackingCamera::_camera)
      .Field("_stateController", &TrackingCamera::_stateController)
      .Field("_target", &TrackingCamera::_target);
}

}  // namespace game
