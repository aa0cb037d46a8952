/*
 * Turns two bus events into offset changes on a FollowTarget. Enabling subscribes ZoomIn and
 * ZoomOut under their event keys, and disabling releases both subscriptions together through
 * eventDisposal_. Each handler looks the follow up again and hands it one of the two configured
 * offsets.
 */
#include "game/presentation/camera/camera_zoom.h"

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "game/ground/events/event_manager.h"
#include "game/presentation/camera/follow_target.h"

namespace game {

FollowTarget* CameraZoom::Controller() const {
  if (FollowTarget* follow = _cameraController.Get()) return follow;
  return gameObject().GetComponent<FollowTarget>();
}

void CameraZoom::ZoomIn() {
  // Without a follow the event is ignored and not replayed once one appears.
  if (FollowTarget* follow = Controller()) follow->SetOffset(_zoomInOffset);
}

void CameraZoom::ZoomOut() {
  if (FollowTarget* follow = Controller()) follow->SetOffset(_zoomOutOffset);
}

// Listening from enable to disable (rather than from creation) keeps a zoom that is switched off and on
// again listening, once.
void CameraZoom::OnEnable() {
  EventManager::Add(zoomInEventName, MakeCallback<&CameraZoom::ZoomIn>(this)).AddTo(eventDisposal_);
  EventManager::Add(zoomOutEventName, MakeCallback<&CameraZoom::ZoomOut>(this)).AddTo(eventDisposal_);
}

// Both subscriptions were added to this one disposal, so a single call ends them and the next
// enable starts afresh.
void CameraZoom::OnDisable() { eventDisposal_.Dispose(); }

VL_REGISTER(CameraZoom) {
  vl::ComponentClass<CameraZoom>("CameraZoom")
      .Base<AsyncMono>()
      .Field("_zoomInOffset", &CameraZoom::_zoomInOffset)
      .Field("_zoomOutOffset", &CameraZoom::_zoomOutOffset)
      .Field("_cameraController", &CameraZoom::_cameraController)
      .Field("zoomInEventName", &CameraZoom::zoomInEventName)
      .Field("zoomOutEventName", &CameraZoom::zoomOutEventName);
}

}  // namespace game
