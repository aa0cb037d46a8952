/*
 * Moves the camera rig in FixedUpdate and turns its first child in LateUpdate. Each physics step
 * takes the target's position minus _offset, lets ApplyMoveType keep the axes that are not
 * followed, and passes the result to SmoothDamp, which carries _velocity2 from step to step.
 * Settle lifts the axis limit until the rig is home. Awake records the starting pose, offset and
 * field of view, which ClearParameters later puts back, so the recording must come first.
 */
#include "game/presentation/camera/follow_target.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/render/components/camera.h"
#include "engine/tween/tween_system.h"

namespace game {

// Starts from current, so an axis the type does not name stays untouched: current (1, 2, 3) and
// wanted (4, 5, 6) with ZX give (4, 2, 6).
glm::vec3 ApplyMoveType(MoveType type, const glm::vec3& current, const glm::vec3& wanted) {
  glm::vec3 p = current;
  switch (type) {
    case MoveType::OnlyZ:
      p.z = wanted.z;
      break;
    case MoveType::ZX:
      p.z = wanted.z;
      p.x = wanted.x;
      break;
    case MoveType::ZY:
      p.z = wanted.z;
      p.y = wanted.y;
      break;
    case MoveType::ZXY:
      p = wanted;
      break;
    case MoveType::XY:
      p.x = wanted.x;
      p.y = wanted.y;
      break;
    case MoveType::OnlyX:
      p.x = wanted.x;
      break;
    case MoveType::OnlyY:
      p.y = wanted.y;
      break;
  }
  return p;
}

glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity, float smoothTime,
                     float dt) {
  // A step without time leaves both the position and the carried velocity as they were.
  if (dt <= 0.0f) return current;
  smoothTime = std::max(0.0001f, smoothTime);
  // The closed form of a critically damped spring, with exp(-x) by its usual cubic approximation.
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  // With smoothTime 2 and dt 0.02, omega is 1, x is 0.02 and decay about 0.980. From rest, a gap
  // of 10 becomes (10 + 0.2) * 0.980, about 9.998: the glide starts gently and gathers speed
  // through velocity.
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const glm::vec3 change = current - target;
  const glm::vec3 temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  glm::vec3 output = target + (change + temp) * decay;
  // Landing past the target would swing back: stop on it instead.
  if (glm::dot(target - current, output - target) > 0.0f) {
    output = target;
    // Speed left over here would carry the next step past the target again.
    velocity = glm::vec3(0.0f);
  }
  return output;
}

void FollowTarget::Awake() { SetParametersATStart(); }

vl::Transform* FollowTarget::FirstChild() const {
  return transform().childCount() > 0 ? transform().GetChild(0) : nullptr;
}

vl::Transform* FollowTarget::FirstGrandchild() const {
  vl::Transform* child = FirstChild();
  return child && child->childCount() > 0 ? child->GetChild(0) : nullptr;
}

// Only one earlier offset is kept, so a second call in a row overwrites the one before it.
void FollowTarget::SetOffset(const glm::vec3& offset) {
  prevChangedOffset = _offset;
  _offset = offset;
}

void FollowTarget::ReturnPrevChangedOffset() { _offset = prevChangedOffset; }

void FollowTarget::SetParametersATStart() {
  if (vl::Camera* camera = inCamera.Get()) startFoV = camera->fieldOfView;
  startPosition1 = transform().position();
  startRotation1 = transform().rotation();
  if (vl::Transform* child = FirstChild()) {
    startPosition2 = child->localPosition();
    startRotation2 = child->localRotation();
  }
  if (vl::Transform* grandchild = FirstGrandchild()) {
    startPosition3 = grandchild->localPosition();
    startRotation3 = grandchild->localRotation();
  }
  // With both set to the current offset, ReturnPrevChangedOffset changes nothing until SetOffset
  // has been called.
  _previousOffset = _offset;
  prevChangedOffset = _offset;
}

void FollowTarget::ClearParameters() {
  if (vl::Camera* camera = inCamera.Get()) camera->fieldOfView = startFoV;
  transform().SetPositionAndRotation(startPosition1, startRotation1);
  if (vl::Transform* child = FirstChild()) child->SetLocalPositionAndRotation(startPosition2, startRotation2);
  if (vl::Transform* grandchild = FirstGrandchild())
    grandchild->SetLocalPositionAndRotation(startPosition3, startRotation3);
  _offset = _previousOffset;
  prevChangedOffset = _previousOffset;
  _velocity = glm::vec3(0.0f);
  // The next follow step starts from rest instead of with the speed of the old glide.
  _velocity2 = glm::vec3(0.0f);
}

glm::vec3 FollowTarget::DesiredPosition(const glm::vec3& targetPosition) const {
  return ApplyMoveType(moveType, transform().position(), targetPosition - _offset);
}

// Only raises the flag; FixedUpdate does the moving, so the request waits while there is no
// target.
void FollowTarget::Settle() { settling_ = true; }

void FollowTarget::FixedUpdate() {
  vl::GameObject* followed = target.Get();
  if (!followed) return;
  const float dt = static_cast<float>(engine().time().deltaTime);
  const glm::vec3 wanted = followed->transform().position() - _offset;
  // For a target at (2, 0, 50) and the default offset, wanted is (2, 10.59, 40.8). A rig at (0,
  // 12, 30) with OnlyZ heads for (0, 12, 40.8), or for wanted itself while settling.
  const glm::vec3 desired = settling_ ? wanted : DesiredPosition(followed->transform().position());
  transform().SetPosition(SmoothDamp(transform().position(), desired, _velocity2, smoothSpeed * 10.0f, dt));
  // Within a centimetre the free axes are home; from here MoveType's axes carry the follow on.
  constexpr float kSettled = 0.01f;
  if (settling_ && glm::length(transform().position() - wanted) < kSettled) settling_ = false;
}

void FollowTarget::LateUpdate() {
  if (!lookAt) return;
  vl::GameObject* lookTarget = LookAtTarget.Get();
  vl::Transform* child = FirstChild();
  if (!lookTarget || !child) return;
  const glm::vec3 to = lookTarget->transform().position() - child->position();
  if (to.x == 0.0f && to.z == 0.0f) return;  // straight above or below: any yaw is as good
  // The arguments are x then z, so yaw 0 faces +Z and 90 faces +X.
  const float yaw = glm::degrees(std::atan2(to.x, to.z));
  const glm::vec3 euler = child->eulerAngles();
  vl::TweenManager& tweens = vl::TweenSystem::Of(scene());
  // The turn is restarted on every call, so the previous one must end first or the two would fight
  // over the child's rotation. This also ends turns that other code started on the child.
  tweens.KillAll(*child);
  // Ten frames long, 0.2 s at 0.02 s a frame, yet replaced on the next frame, so the child closes
  // part of the remaining angle each time and slows as it nears the target.
  const float duration = 10.0f * static_cast<float>(engine().time().deltaTime);
  tweens.Rotate(*child, glm::vec3(euler.x, yaw, euler.z), duration).SetEase(vl::Ease::Linear);
}

// The quoted names are the keys for authored data and must stay in step with it; the recorded
// poses and velocities are left out as runtime state.
VL_REGISTER(FollowTarget) {
  vl::RegisterEnum<MoveType>("MoveType", {{"OnlyZ", MoveType::OnlyZ},
                                          {"ZX", MoveType::ZX},
                                          {"ZY", MoveType::ZY},
                                          {"ZXY", MoveType::ZXY},
                                          {"XY", MoveType::XY},
                                          {"OnlyX", MoveType::OnlyX},
                                          {"OnlyY", MoveType::OnlyY}});
  vl::ComponentClass<FollowTarget>("FollowTarget")
      .Field("lookAt", &FollowTarget::lookAt)
      .Field("LookAtTarget", &FollowTarget::LookAtTarget)
      .Field("target", &FollowTarget::target)
      .Field("MoveType", &FollowTarget::moveType)
      .Field("_offset", &FollowTarget::_offset)
      .Field("smoothSpeed", &FollowTarget::smoothSpeed)
      .Field("inCamera", &FollowTarget::inCamera)
      .Field("smooth", &FollowTarget::smooth);
}

}  // namespace game
