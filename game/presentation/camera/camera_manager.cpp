/*
 * Drives the scene's camera rig: what it follows, its flights to points in the level, and the
 * turns of its rotator. Visits go into cameraReplaceQueue, which Update steps each frame. Turns
 * run one at a time through StartRotation, and later ones wait in waitingRotations_ until
 * OnRotationComplete takes the next. The queue calls back into the manager to hand the camera
 * back, so Awake must have set its pointer before visits are stepped.
 */
#include "game/presentation/camera/camera_manager.h"

#include <utility>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/tween/tween_system.h"
#include "game/flow/level_manager.h"
#include "game/presentation/camera/camera_holder.h"
#include "game/presentation/camera/camera_tween_animator.h"
#include "game/presentation/camera/camera_vehicle.h"
#include "game/presentation/camera/follow_target.h"

namespace game {

CameraManager* CameraManager::Instance = nullptr;

// The last manager to wake takes over Instance and both services. Without the queue's back
// pointer, Launch would find no animator and answer each visit without a flight.
void CameraManager::Awake() {
  Instance = this;
  engine().Provide<IZoneCamera>(this);
  engine().Provide<IMuseumCamera>(this);
  cameraReplaceQueue.cameraManager = this;
}

void CameraManager::AwakeAsync() {
  AsyncMono::AwakeAsync();
  if (levelLoadedRegistered_) return;  // the stages run again at every level build
  levelLoadedRegistered_ = true;
  // The level manager's list has no removal: the entry holds the manager weakly and does nothing once the
  // manager is gone.
  vl::Ref<CameraManager> self(this);
  LevelManager::LevelLoaded.push_back([self] {
    CameraManager* manager = self.Get();
    if (manager && !manager->isBeingDestroyed()) manager->OnLevelLoaded();
  });
}

FollowTarget* CameraManager::Follow() const {
  if (FollowTarget* follow = followCamera.Get()) return follow;
  return gameObject().GetComponent<FollowTarget>();
}

CameraTweenAnimator* CameraManager::Animator() const {
  if (CameraTweenAnimator* animator = tweenAnimator.Get()) return animator;
  return gameObject().GetComponent<CameraTweenAnimator>();
}

// Null when rotatorTrans is unset and the rig has no children, so callers check the result.
vl::Transform* CameraManager::Rotator() const {
  if (vl::GameObject* rotator = rotatorTrans.Get()) return &rotator->transform();
  return transform().childCount() > 0 ? transform().GetChild(0) : nullptr;
}

void CameraManager::SetTarget(vl::GameObject* target) {
  if (FollowTarget* follow = Follow()) follow->SetTarget(target);
}

vl::GameObject* CameraManager::GetTarget() const {
  FollowTarget* follow = Follow();
  return follow ? follow->GetTarget() : nullptr;
}

void CameraManager::OnLevelLoaded() {
  if (cameraReplaceQueue.IsEmpty())
    if (CameraTweenAnimator* animator = Animator()) animator->ResetState();
  if (rotatedAway_) ReturnInitRotation(true);
  SetTarget(LevelVehicleFollowObject());
  // The new level's vehicle may stand anywhere and the rig may still be at a flight's height: glide onto
  // it on every axis, so it is never left at the screen's edge.
  if (FollowTarget* follow = Follow()) follow->Settle();
  // Recorded only after the immediate return above: with a museum turn still applied, its angles
  // would be saved as the initial ones.
  if (vl::Transform* rotator = Rotator()) initRotationEuler = rotator->localEulerAngles();
}

void CameraManager::RotateToEuler(const glm::vec3& euler, float customDuration,
                                  std::function<void()> onComplete) {
  // A negative duration becomes rotateDuration (0.3 unless authored otherwise), while 0 is kept as
  // 0.
  RotateRequest request{euler, DurationOf(customDuration), std::move(onComplete), false};
  // The list is checked too because a finished turn's callback runs with no tween active: a turn
  // asked for there must still line up behind those already waiting.
  if (IsRotating() || !waitingRotations_.empty()) {
    waitingRotations_.push_back(std::move(request));
    return;
  }
  StartRotation(std::move(request));
}

void CameraManager::ReturnInitRotation(bool returnImmediate, float customDuration) {
  if (!returnImmediate) {
    RotateRequest request{initRotationEuler, DurationOf(customDuration), nullptr, true};
    if (IsRotating() || !waitingRotations_.empty()) {
      waitingRotations_.push_back(std::move(request));
      return;
    }
    StartRotation(std::move(request));
    return;
  }
  // At once: the turns in progress and waiting are over, and their callers are told so.
  ++rotationSerial_;
  // The serial has moved on first, so this kill's callback does nothing: a turn started as 4 now
  // finds 5. Otherwise it would start the next waiting turn in the middle of the reset.
  rotateToEulerTween.Kill();
  rotateToEulerTween = vl::Tween();
  // Moved to a local list because the callbacks below may ask for new turns, which would change
  // waitingRotations_ during the loop.
  std::vector<RotateRequest> waiting = std::move(waitingRotations_);
  waitingRotations_.clear();
  if (vl::Transform* rotator = Rotator()) rotator->SetLocalEulerAngles(initRotationEuler);
  rotatedAway_ = false;
  if (std::function<void()> running = std::exchange(runningRotationDone_, nullptr)) running();
  for (RotateRequest& r : waiting)
    if (r.onComplete) r.onComplete();
}

void CameraManager::StartRotation(RotateRequest request) {
  rotatedAway_ = !request.isReturn;
  runningRotationDone_ = std::move(request.onComplete);
  vl::Transform* rotator = Rotator();
  if (!rotator) {
    OnRotationComplete();  // nothing to turn: done at once
    return;
  }
  // Ending for any reason ends the turn (a look-at killing the rotator's tweens must not leave the queue of
  // turns stuck); a kill of our own first moves the serial on.
  const uint32_t serial = ++rotationSerial_;
  rotateToEulerTween = vl::TweenSystem::Of(scene())
                           .LocalRotate(*rotator, request.euler, request.duration)
                           .SetLink(*this)
                           .OnKill([this, serial] {
                             if (serial == rotationSerial_) OnRotationComplete();
                           });
}

void CameraManager::OnRotationComplete() {
  // The handle is cleared and the callback taken out of its member before it runs, so a turn
  // started inside the callback sees an idle rotator and can store its own callback without it
  // being lost.
  rotateToEulerTween = vl::Tween();
  if (std::function<void()> done = std::exchange(runningRotationDone_, nullptr)) done();
  // The callback may have started the next turn itself.
  if (IsRotating() || waitingRotations_.empty()) return;
  RotateRequest next = std::move(waitingRotations_.front());
  waitingRotations_.erase(waitingRotations_.begin());
  StartRotation(std::move(next));
}

void CameraManager::Update() { cameraReplaceQueue.Update(static_cast<float>(engine().time().deltaTime)); }

// Only queues the visit; the flight starts from Update, so onDone never runs inside this call.
void CameraManager::QueueZoneVisit(const glm::vec3& point, float beforeCompleteDelay,
                                   std::function<void()> onDone, vl::Object* requester) {
  cameraReplaceQueue.AddReplaceQueue(point, beforeCompleteDelay, std::move(onDone), requester);
}

void CameraManager::OnDestroy() {
  // Each registration is cleared only while it still points here, so a manager that woke later
  // keeps its own.
  if (Instance == this) Instance = nullptr;
  if (engine().Get<IZoneCamera>() == this) engine().Provide<IZoneCamera>(nullptr);
  if (engine().Get<IMuseumCamera>() == this) engine().Provide<IMuseumCamera>(nullptr);
  cameraReplaceQueue.Drop();
  // Moved on before the kill, so that no waiting turn is started on a manager being destroyed.
  ++rotationSerial_;
  rotateToEulerTween.Kill();
  rotateToEulerTween = vl::Tween();
  std::vector<RotateRequest> waiting = std::move(waitingRotations_);
  waitingRotations_.clear();
  if (std::function<void()> running = std::exchange(runningRotationDone_, nullptr)) running();
  for (RotateRequest& r : waiting)
    if (r.onComplete) r.onComplete();
}

VL_REGISTER(CameraManager) {
  vl::ComponentClass<CameraManager>("CameraManager")
      .Base<AsyncMono>()
      .Field("followCamera", &CameraManager::followCamera)
      .Field("holder", &CameraManager::holder)
      .Field("tweenAnimator", &CameraManager::tweenAnimator)
      .Field("rotatorTrans", &CameraManager::rotatorTrans)
      .Field("rotateDuration", &CameraManager::rotateDuration);
}

}  // namespace game

namespace game {

// A visit stays in the queue through its delay after landing, so the camera counts as busy for
// that time too.
bool CameraManager::IsCameraBusy() const {
  const CameraTweenAnimator* animator = Animator();
  return !cameraReplaceQueue.IsEmpty() || IsRotating() || WaitingRotationCount() > 0 ||
         (animator && (animator->IsMoving() || animator->PendingCount() > 0));
}

void CameraManager::ShowMuseumView(const glm::vec3& position, const glm::vec3& euler,
                                   std::function<void()> onViewing) {
  // Without an animator there is neither flight nor turn, and onViewing runs at once so the caller
  // is not left waiting.
  CameraTweenAnimator* animator = Animator();
  if (!animator) {
    if (onViewing) onViewing();
    return;
  }
  animator->SendCameraToPos(position, true, [this, euler, onViewing = std::move(onViewing)] {
    RotateToEuler(euler, -1.0f, onViewing);
  }, this);
}

void CameraManager::HideMuseumView() {
  if (CameraTweenAnimator* animator = Animator()) animator->ResetState();
  // If the turn to the view is still running, the return waits behind it, so onViewing is answered
  // before the rotator goes back.
  ReturnInitRotation(false);
}

}  // namespace game
