#pragma once
// MoveToTransform: flies its object to a target transform that may move during the flight, along an authored
// movement type, and calls a one-shot callback on arrival (within _minimumDistance, 0.2 m). Stored units fly
// to storage cells, sale points and buildings with it; a piece thrown off the shovel flies with it too.
//
// A movement starts from the object's position; its progress p runs from 0 to 1 at Speed / Distance per
// second (Distance measured at the start), and every frame the position is computed afresh towards the
// target's current position, so a moving target bends the path and is still reached when p is 1.
#include <functional>
#include <glm/vec3.hpp>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {

// One way to fly (a polymorphic authored record).
class MovementTypeBase {
 public:
  virtual ~MovementTypeBase() = default;

  float Speed = 5.0f;               // metres per second along the straight line, start to target
  glm::vec3 InitialPosition{0.0f};  // where the flight started
  float Distance = 0.0f;            // start to target when the flight started, metres
  float StepScale = 0.0f;           // progress per second, Speed / Distance
  float Progress = 0.0f;            // 0 at the start, 1 on arrival

  // Called by MoveToTransform after it set the fields above.
  virtual void Init() {}
  // Advances Progress by StepScale x deltaTime (at most to 1) and returns the position for it.
  glm::vec3 Next(float deltaTime, const glm::vec3& target);

 protected:
  virtual glm::vec3 PositionAt(float p, const glm::vec3& target) const = 0;
};

// A straight line with a vertical arc that peaks half-way: height _arcHeight x Distance at p = 0.5.
class ParabolaMovement final : public MovementTypeBase {
 public:
  ParabolaMovement() { Speed = 5.0f; }
  float _arcHeight = 1.0f;  // peak height per metre of flight
  float _targetArcHeight = 0.0f;

  void Init() override { _targetArcHeight = _arcHeight * Distance; }

 protected:
  glm::vec3 PositionAt(float p, const glm::vec3& target) const override;
};

// A quadratic Bezier curve from the start through the control point target + _bending to the target.
class QuadraticBezierMovement final : public MovementTypeBase {
 public:
  glm::vec3 _bending{0.0f};  // metres, world axes

 protected:
  glm::vec3 PositionAt(float p, const glm::vec3& target) const override;
};

class MoveToTransform : public vl::Component {
 public:
  std::unique_ptr<MovementTypeBase> _movementType;  // authored; a parabola when none is given
  float _minimumDistance = 0.2f;                    // metres: arrival
  vl::Ref<vl::GameObject> Target;
  bool _isFinished = true;

  // Flies to `target` at `speed` m/s; onComplete runs once on arrival (keep its captures to two pointers
  // and it costs no allocation). A new call replaces the flight and its callback.
  void StartMoveTo(vl::Transform& target, float speed, std::function<void()> onComplete);
  void Stop();  // ends the flight without its callback
  bool IsFinished() const { return _isFinished; }

  void Awake() override;
  void Update() override;

 private:
  std::function<void()> completeAction_;
};

}  // namespace game
