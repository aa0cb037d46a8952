/*
 * Flies an object towards a target frame by frame. StartMoveTo writes the start point and progress
 * rate into the movement type, Update asks that type for each new position, and arrival or Stop
 * ends the flight. The movement types share the stepping in Next and differ in the curve that
 * PositionAt computes.
 */
#include "game/digging/move_to_transform.h"

#include <algorithm>
#include <glm/glm.hpp>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"

namespace game {

glm::vec3 MovementTypeBase::Next(float deltaTime, const glm::vec3& target) {
  // The clamp keeps a long frame from carrying the object beyond the target. At 5 m/s over 10 m
  // the scale is 0.5, so a 0.1 s frame adds 0.05.
  Progress = std::min(Progress + StepScale * deltaTime, 1.0f);
  return PositionAt(Progress, target);
}

glm::vec3 ParabolaMovement::PositionAt(float p, const glm::vec3& target) const {
  glm::vec3 position = InitialPosition + (target - InitialPosition) * p;
  // The factor is 0 at both ends and 1 half-way. With a 10 m arc height, p = 0.25 gives 1 - 4 *
  // 0.0625 = 0.75, a lift of 7.5 m.
  position.y += (1.0f - 4.0f * (p - 0.5f) * (p - 0.5f)) * _targetArcHeight;
  return position;
}

glm::vec3 QuadraticBezierMovement::PositionAt(float p, const glm::vec3& target) const {
  const float u = 1.0f - p;
  // The three weights sum to 1; at p = 0.5 they are 0.25, 0.5 and 0.25. The control point is
  // relative to the target, so it shifts along with it.
  return u * u * InitialPosition + 2.0f * u * p * (target + _bending) + p * p * target;
}

void MoveToTransform::Awake() {
  if (!_movementType) _movementType = std::make_unique<ParabolaMovement>();
}

void MoveToTransform::StartMoveTo(vl::Transform& target, float speed, std::function<void()> onComplete) {
  // Repeated from Awake so that a flight can be started before Awake has run.
  if (!_movementType) _movementType = std::make_unique<ParabolaMovement>();
  Target = &target.gameObject();
  _isFinished = false;
  MovementTypeBase& m = *_movementType;
  m.Speed = speed;
  m.InitialPosition = transform().position();
  m.Distance = glm::distance(m.InitialPosition, target.position());
  // A flight that starts on its target has nothing to cover: it completes on its first frame.
  m.StepScale = m.Distance > 1e-6f ? m.Speed / m.Distance : 0.0f;
  m.Progress = m.Distance > 1e-6f ? 0.0f : 1.0f;
  // Must follow the Distance assignment, since the parabola derives its arc height from it.
  m.Init();
  completeAction_ = std::move(onComplete);
}

void MoveToTransform::Stop() {
  _isFinished = true;
  completeAction_ = nullptr;
}

void MoveToTransform::Update() {
  // While Target is empty the object stays put and the flight remains unfinished, with its
  // callback still held.
  if (_isFinished || !Target) return;
  const glm::vec3 target = Target->transform().position();
  const glm::vec3 next = _movementType->Next(static_cast<float>(engine().time().deltaTime), target);
  transform().SetPosition(next);
  // Arrival is judged by real distance, not progress, so the object may stop slightly short of the
  // target.
  if (glm::distance(next, target) <= _minimumDistance) {
    _isFinished = true;
    // Moved out first: the callback may start the next flight of this very mover.
    std::function<void()> done = std::move(completeAction_);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    completeAction_ = nullptr;
    if (done) done();
  }
}

VL_REGISTER(MoveToTransform) {
  vl::Record<MovementTypeBase>("MovementTypeBase").Field("Speed", &MovementTypeBase::Speed);
  vl::Record<ParabolaMovement>("ParabolaMovement")
      .Base<MovementTypeBase>()
      .Implements<MovementTypeBase>()
      .Field("_arcHeight", &ParabolaMovement::_arcHeight);
  vl::Record<QuadraticBezierMovement>("QuadraticBezierMovement")
      .Base<MovementTypeBase>()
      .Implements<MovementTypeBase>()
      .Field("_bending", &QuadraticBezierMovement::_bending);
  vl::ComponentClass<MoveToTransform>("MoveToTransform")
      .Field("_movementType", &MoveToTransform::_movementType)
      .Field("_minimumDistance", &MoveToTransform::_minimumDistance);
}

}  // namespace game
