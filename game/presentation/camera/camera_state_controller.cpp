/*
 * Drives the camera's field of view with a tween and uses that tween's clock to ease the follow
 * speed and offset. Init supplies the camera; each state change then goes through SetState, which
 * captures the starting values, replaces the running tween and lets ApplyBlend recompute
 * SmoothSpeed and SmoothedOffset on every update.
 */
#include "game/presentation/camera/camera_state_controller.h"

#include <algorithm>
#include <glm/glm.hpp>

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/render/components/camera.h"
#include "engine/tween/tween_system.h"

namespace game {

float CameraBlendWeight(float elapsed, float transitionTime) {
  if (transitionTime <= 0.0f) return 1.0f;
  const float t = elapsed / transitionTime;
  return std::clamp(t * t * (3.0f - 2.0f * t), 0.0f, 1.0f);
}

void CameraStateController::Init(vl::Camera* camera) { camera_ = camera; }

// Start and end offset are equal here, so the offset takes its focus value at the first blend step
// while speed and field of view still ease.
void CameraStateController::SetFocusState() { SetState(_focusState, _focusState.offset); }

void CameraStateController::SetFollowState() {
  SetState(_followState, State ? SmoothedOffset : _focusState.offset);
}

void CameraStateController::SetState(const CameraState& state, const glm::vec3& initialOffset) {
  // Must be read before State is assigned: on the first change SmoothSpeed has no blended value
  // yet, so the follow state's speed stands in.
  initialSmoothSpeed_ = State ? SmoothSpeed : _followState.smoothSpeed;
  InitialOffset = initialOffset;
  State = state;
  // The old tween has to stop first, or two would write the same field of view.
  fovTween_.Kill();
  fovTween_ = vl::Tween();
  vl::Camera* camera = camera_.Get();
  if (!camera || state.transitionTime <= 0.0f) {
    // Nothing to tween over: the state holds at once.
    if (camera) camera->fieldOfView = state.fov;
    // Passing the full time gives weight 1, so speed and offset land on the state's values even
    // without a camera.
    ApplyBlend(state.transitionTime);
    return;
  }
  vl::TweenManager& tweens = vl::TweenSystem::Of(camera->scene());
  fovTween_ = tweens
                  .To([camera] { return camera->fieldOfView; },
                      [camera](float fov) { camera->fieldOfView = fov; }, state.fov, state.transitionTime)
                  .SetEase(_ease)
                  .SetLink(*camera);
  // The blend reads the tween's own clock, so it ends exactly when the field of view does.
  fovTween_.OnUpdate([this] { ApplyBlend(fovTween_.Elapsed()); });
}

void CameraStateController::ApplyBlend(float elapsed) {
  if (!State) return;
  const float s = CameraBlendWeight(elapsed, State->transitionTime);
  // A quarter of the way through, s = 0.0625 * 2.5 = 0.15625, so a speed going from 0.1 to 0.5
  // stands at 0.1625.
  SmoothSpeed = initialSmoothSpeed_ + (State->smoothSpeed - initialSmoothSpeed_) * s;
  SmoothedOffset = glm::mix(InitialOffset, State->offset, s);
}

VL_REGISTER(CameraStateController) {
  vl::Record<CameraState>("CameraState")
      .Field("smoothSpeed", &CameraState::smoothSpeed)
      .Field("transitionTime", &CameraState::transitionTime)
      .Field("fov", &CameraState::fov)
      .Field("offset", &CameraState::offset)
      .Field("onlyZ", &CameraState::onlyZ);
  vl::Record<CameraStateController>("CameraStateController")
      .Field("_followState", &CameraStateController::_followState)
      .Field("_focusState", &CameraStateController::_focusState)
      .Field("_ease", &CameraStateController::_ease);
}

}  // namespace game
