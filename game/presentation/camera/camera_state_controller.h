#pragma once
// CameraStateController: the states of the tracking camera (follow, focus) and the blend between them. A
// state change tweens the camera's field of view to the state's over its transitionTime with _ease, and on
// every update of that tween blends SmoothSpeed and SmoothedOffset from where they were towards the state's
// by the smoothstep s = t^2 (3 - 2t) of the elapsed share t.
#include <glm/vec3.hpp>
#include <optional>

#include "engine/core/ref.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"

namespace vl {
class Camera;
}

namespace game {

struct CameraState {
  float smoothSpeed = 0.125f;   // share of the gap closed per physics step, 0..1
  float transitionTime = 1.0f;  // seconds to blend into this state
  float fov = 70.0f;            // vertical field of view, degrees
  glm::vec3 offset{0.0f};       // metres from the target
  bool onlyZ = true;            // track along z only; x and y stay
};

// The blend weight after `elapsed` of `transitionTime` seconds: smoothstep of the clamped share (1 for a
// transition time that is not positive).
float CameraBlendWeight(float elapsed, float transitionTime);

class CameraStateController {
 public:
  CameraState _followState;
  CameraState _focusState;
  vl::Ease _ease = vl::Ease::Linear;  // of the field of view tween

  std::optional<CameraState> State;  // the current state; none before the first change
  float SmoothSpeed = 0.0f;
  glm::vec3 SmoothedOffset{0.0f};
  glm::vec3 InitialOffset{0.0f};  // the offset the current blend started from

  void Init(vl::Camera* camera);  // the camera whose field of view the states set
  void SetFocusState();           // the focus state, blending from its own offset
  void SetFollowState();  // the follow state, from the current SmoothedOffset (the focus offset at first)
  void SetState(const CameraState& state, const glm::vec3& initialOffset);
  // Applies the blend at `elapsed` seconds into the transition (the tween's update does this).
  void ApplyBlend(float elapsed);
  bool IsTransitioning() const { return fovTween_.IsActive(); }

 private:
  vl::Ref<vl::Camera> camera_;
  vl::Tween fovTween_;
  float initialSmoothSpeed_ = 0.0f;
};

}  // namespace game
