/*
 * Passes podium camera requests on to the camera manager's tween animator and is reachable through
 * the shared Instance from Awake until OnDestroy. A request made while there is no manager is
 * dropped.
 */
#include "game/presentation/camera/podium_camera_service.h"

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "game/presentation/camera/camera_manager.h"
#include "game/presentation/camera/camera_tween_animator.h"

namespace game {

void PodiumCameraService::MoveTo(const glm::vec3& rigPosition) {
  CameraManager* cameras = CameraManager::Instance;
  if (CameraTweenAnimator* animator = cameras ? cameras->Animator() : nullptr)
    animator->SendCameraToPos(rigPosition, true, {}, &gameObject());
}

// The animator's state is reset before the rotation is returned; without an animator the rotation
// still goes back.
void PodiumCameraService::HandBack() {
  CameraManager* cameras = CameraManager::Instance;
  if (!cameras) return;
  if (CameraTweenAnimator* animator = cameras->Animator()) animator->ResetState();
  cameras->ReturnInitRotation(false);
}

void PodiumCameraService::Awake() { Instance = this; }

void PodiumCameraService::OnDestroy() {
  // Leaves the slot alone if another service has taken it since.
  if (Instance == this) Instance = nullptr;
}

VL_REGISTER(PodiumCameraService) { vl::ComponentClass<PodiumCameraService>("PodiumCameraService"); }

}  // namespace game
