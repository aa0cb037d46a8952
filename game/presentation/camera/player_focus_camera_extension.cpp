/*
 * Compares the camera manager's current target with the vehicle's own points each frame and, when
 * it is one of them, switches to the point that fits the controller's isStand. Since the live
 * target is read each time, no record is needed of who moved the camera last.
 */
#include "game/presentation/camera/player_focus_camera_extension.h"

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "game/digging/vehicle/player_controller.h"
#include "game/presentation/camera/camera_manager.h"
#include "game/presentation/camera/camera_vehicle.h"

namespace game {

vl::GameObject* PlayerFocusCameraExtension::FocusFor(bool standing) const {
  return standing ? _idleTarget.Get() : _moveTarget.Get();
}

// The level's follow object counts as owned because ShowTargetAction hands the camera back to it;
// without that, the idle and move points would not take over again after a show.
bool PlayerFocusCameraExtension::OwnsCameraTarget(const vl::GameObject* current) const {
  if (!current) return false;
  return current == _idleTarget.Get() || current == _moveTarget.Get() ||
         current == LevelVehicleFollowObject();
}

void PlayerFocusCameraExtension::LateUpdate() {
  if (!GetIsReadyToUpdate()) return;
  CameraManager* camera = CameraManager::Instance;
  if (!camera || !OwnsCameraTarget(camera->GetTarget())) return;
  PlayerController* controller = _controller.Get();
  // The result is not stored, so an unset _controller is searched for again each frame.
  if (!controller) controller = gameObject().GetComponentInParent<PlayerController>();
  if (!controller) return;
  vl::GameObject* focus = FocusFor(controller->isStand);
  // An unset point leaves the camera where it is, and the comparison avoids setting the same
  // target every frame.
  if (focus && focus != camera->GetTarget()) camera->SetTarget(focus);
}

VL_REGISTER(PlayerFocusCameraExtension) {
  vl::ComponentClass<PlayerFocusCameraExtension>("PlayerFocusCameraExtension")
      .Base<AsyncMono>()
      .Field("_idleTarget", &PlayerFocusCameraExtension::_idleTarget)
      .Field("_moveTarget", &PlayerFocusCameraExtension::_moveTarget)
      .Field("_controller", &PlayerFocusCameraExtension::_controller);
}

}  // namespace game
