#pragma once
// TrackingCamera: a second, state-based camera rig. Each physics step (game not paused, a target set, a
// state chosen) it closes SmoothSpeed (clamped to 0..1) of the gap to the target's position plus the state
// blend's SmoothedOffset; in an onlyZ state it keeps its x and y. The step is reached by a tween lasting one
// physics step, updated in the physics step.
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/tween/tween.h"
#include "game/presentation/camera/camera_state_controller.h"

namespace vl {
class Camera;
class GameObject;
class Rigidbody;
}  // namespace vl

namespace game {

// The next tracking position from `current` towards target + offset, closing `smoothSpeed` (clamped to
// 0..1) of the gap; with onlyZ only z moves.
glm::vec3 TrackingStep(const glm::vec3& current, const glm::vec3& target, const glm::vec3& offset,
                       float smoothSpeed, bool onlyZ);

class TrackingCamera : public vl::Component {
 public:
  // ---- Authored -------------------------------------------------------------------------------------------
  vl::Ref<vl::Camera>
      _camera;  // the camera whose field of view the states set; found in the children when unset
  CameraStateController _stateController;
  vl::Ref<vl::Rigidbody> _target;  // the body tracked

  // ---- State ----------------------------------------------------------------------------------------------
  glm::vec3 _initialPosition{0.0f};  // where it stood at creation

  CameraStateController& States() { return _stateController; }
  // Tracks a body and jumps to its position.
  void SetTarget(vl::Rigidbody* body);
  // Tracks a body, or an object without a body, from where the camera is.
  void Follow(vl::Rigidbody* body);
  void Follow(vl::GameObject* object);
  // Back to the initial position plus the focus state's offset.
  void ResetPosition();
  // Puts the camera at a world position at once (the tracking goes on from there).
  void MoveTo(const glm::vec3& position);
  bool HasTarget() const;

  void Awake() override;
  void FixedUpdate() override;

 private:
  bool TargetPosition(glm::vec3& out) const;
  vl::Ref<vl::GameObject> followedObject_;  // tracked when no body is
  vl::Tween stepTween_;
};

}  // namespace game
