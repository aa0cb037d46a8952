/*
 * Runs a show in two stages: showing_ lasts from ShowTarget to ResetTarget, and restorePending_
 * from there to RestoreSmooth. A timer ends each stage, or OnDisable does so early, and both
 * ending methods clear their flag first, so a repeated call does nothing.
 */
#include "game/presentation/camera/show_target_action.h"

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "game/ground/event_senders.h"
#include "game/ground/events/event_manager.h"
#include "game/presentation/camera/camera_manager.h"
#include "game/presentation/camera/camera_vehicle.h"
#include "game/presentation/camera/follow_target.h"

namespace game {

void ShowTargetAction::Send(const std::vector<vl::Ref<vl::Component>>& senders) {
  // Empty entries and components that are not event senders are skipped.
  for (const vl::Ref<vl::Component>& sender : senders)
    if (IEventSender* s = AsEventSender(sender.Get())) s->Send();
}

void ShowTargetAction::Execute() {
  if (showing_) return;
  ShowTarget();
}

void ShowTargetAction::ShowTarget() {
  // A disabled command could never end its show (its timers are cancelled): it shows nothing.
  if (showing_ || !isActiveAndEnabled()) return;
  // Set before anything is sent, so a listener that calls Execute during the start is ignored.
  showing_ = true;
  CameraManager* camera = CameraManager::Instance;
  FollowTarget* follow = camera ? camera->Follow() : nullptr;
  if (restorePending_) RestoreSmooth();  // a show right after another: its smoothing is the one to keep
  follow_ = follow;
  if (follow) {
    // Read only after a pending restore has run. With a follow at 0.2 and shows at 0.05, a second
    // show within the delay would otherwise save 0.05 as the value to return to.
    _previousCameraSmooth = follow->smoothSpeed;
    follow->smoothSpeed = _cameraSmooth;
  }
  if (camera) camera->SetTarget(_target.Get());
  SetVehicleInputEnabled(false);
  showTimer_ = vl::TimerService::Of(scene()).Delay(*this, _duration, [this] { ResetTarget(); });
  Send(_onStart);
  EventManager::Invoke(kStartedEvent);
}

void ShowTargetAction::ResetTarget() {
  if (!showing_) return;
  showing_ = false;
  // Ending a show by hand must also drop its timer, which could otherwise cut a later show short.
  showTimer_.Dispose();
  SetVehicleInputEnabled(true);
  if (CameraManager* camera = CameraManager::Instance) camera->SetTarget(LevelVehicleFollowObject());
  // Has to be set before either branch, as RestoreSmooth returns at once without it.
  restorePending_ = true;
  if (isActiveAndEnabled())
    restoreTimer_ =
        vl::TimerService::Of(scene()).Delay(*this, kRestoreSmoothDelay, [this] { RestoreSmooth(); });
  else
    RestoreSmooth();
  // Sent last, when the input is back and showing_ is false, so a listener may start the next show
  // from here.
  Send(_onComplete);
  EventManager::Invoke(kCompletedEvent);
}

void ShowTargetAction::RestoreSmooth() {
  if (!restorePending_) return;
  restorePending_ = false;
  restoreTimer_.Dispose();
  // Goes to the follow recorded at the show's start, even if the camera manager has a different
  // one by now.
  if (FollowTarget* follow = follow_.Get()) follow->smoothSpeed = _previousCameraSmooth;
}

void ShowTargetAction::OnDisable() {
  // The timers go with the disable; what they would have done happens now.
  ResetTarget();
  RestoreSmooth();
}

VL_REGISTER(ShowTargetAction) {
  vl::ComponentClass<ShowTargetAction>("ShowTargetAction")
      .Field("_target", &ShowTargetAction::_target)
      .Field("_duration", &ShowTargetAction::_duration)
      .Field("_cameraSmooth", &ShowTargetAction::_cameraSmooth)
      .Field("_onStart", &ShowTargetAction::_onStart)
      .Field("_onComplete", &ShowTargetAction::_onComplete);
}

}  // namespace game
