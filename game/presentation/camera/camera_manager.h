#pragma once
// CameraManager: the camera services of the game scene, reached through Instance. It owns the fly-to queue,
// points the follow at the level's vehicle whenever a level has been built, and turns the rig's rotator.
//
// Rig layout (one template): the root carries CameraManager, FollowTarget, CameraTweenAnimator and
// CameraZoom; its first child is the rotator; the rotator's first child carries the Camera and CameraHolder.
//
// Rotations: a RotateToEuler or a smooth ReturnInitRotation asked for while the rotator turns is queued and
// runs after the turn in progress, so every onComplete runs exactly once; an immediate ReturnInitRotation
// ends the turns in progress and waiting at once (answering them) and sets the initial rotation. When the
// manager is destroyed, waiting turns and queued visits are answered at once.
#include <cstdint>
#include <functional>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/ref.h"
#include "engine/tween/tween.h"
#include "game/ground/async_mono.h"
#include "game/meta/museum_camera.h"
#include "game/presentation/camera/camera_replace_queue.h"
#include "game/zones/zone_camera.h"

namespace vl {
class GameObject;
}

namespace game {

class CameraHolder;
class CameraTweenAnimator;
class FollowTarget;

class CameraManager : public AsyncMono, public IZoneCamera, public IMuseumCamera {
 public:
  static CameraManager* Instance;

  // ---- Authored -------------------------------------------------------------------------------------------
  vl::Ref<FollowTarget> followCamera;  // the rig's follow; found on this object when unset
  vl::Ref<CameraHolder> holder;        // holds the main camera; found among the children when unset
  vl::Ref<CameraTweenAnimator>
      tweenAnimator;                     // scripted moves of the rig root; found on this object when unset
  vl::Ref<vl::GameObject> rotatorTrans;  // the rotating part of the rig; the first child when unset
  float rotateDuration = 0.3f;           // seconds of a rotation asked for with duration -1

  // ---- State ----------------------------------------------------------------------------------------------
  CameraReplaceQueue cameraReplaceQueue;  // the fly-to queue
  glm::vec3 initRotationEuler{0.0f};      // the rotator's local Euler angles (degrees) when the level loaded
  vl::Tween rotateToEulerTween;           // the rotation running, if any

  // ---- Operations -----------------------------------------------------------------------------------------
  // What the follow follows (none: the rig stays where it is).
  void SetTarget(vl::GameObject* target);
  vl::GameObject* GetTarget() const;
  // Turns the rotator to local Euler angles (degrees) over customDuration seconds (-1: rotateDuration), then
  // runs onComplete.
  void RotateToEuler(const glm::vec3& euler, float customDuration = -1.0f,
                     std::function<void()> onComplete = {});
  // Back to initRotationEuler: at once, or over customDuration seconds (-1: rotateDuration).
  void ReturnInitRotation(bool returnImmediate, float customDuration = -1.0f);
  // What LevelManager::LevelLoaded runs: the follow on the vehicle and the rotator's angles recorded. A show
  // the previous level left unfinished (a restart during the museum view) is ended first: the camera goes
  // back to the follow (after any flight still running) unless queued visits will do it, and the rotator
  // back to its initial angles.
  void OnLevelLoaded();
  bool IsRotating() const { return rotateToEulerTween.IsActive(); }
  int WaitingRotationCount() const { return static_cast<int>(waitingRotations_.size()); }
  // A zone's unlock show: a visit in the fly-to queue.
  void QueueZoneVisit(const glm::vec3& point, float beforeCompleteDelay, std::function<void()> onDone,
                      vl::Object* requester) override;
  // The museum view: a flight with the follow off, then the turn; back through ResetState and a smooth
  // return of the rotator.
  bool IsCameraBusy() const override;
  void ShowMuseumView(const glm::vec3& position, const glm::vec3& euler, std::function<void()> onViewing) override;
  void HideMuseumView() override;
  vl::Transform* Rotator() const;
  FollowTarget* Follow() const;           // followCamera, else the FollowTarget on this object
  CameraTweenAnimator* Animator() const;  // tweenAnimator, else the CameraTweenAnimator on this object

  // ---- Hooks ----------------------------------------------------------------------------------------------
  void Awake() override;
  void AwakeAsync() override;  // registers OnLevelLoaded with the level manager (once)
  void Update() override;      // the fly-to queue
  void OnDestroy() override;

 private:
  struct RotateRequest {
    glm::vec3 euler{0.0f};
    float duration = 0.0f;
    std::function<void()> onComplete;
    bool isReturn = false;  // back to the initial angles
  };
  void StartRotation(RotateRequest request);
  void OnRotationComplete();
  float DurationOf(float customDuration) const {
    return customDuration < 0.0f ? rotateDuration : customDuration;
  }

  std::vector<RotateRequest> waitingRotations_;
  std::function<void()> runningRotationDone_;
  bool levelLoadedRegistered_ = false;
  bool rotatedAway_ = false;
  uint32_t rotationSerial_ = 0;  // the turn whose end counts; our own kills move it on first  // turned by
                                 // RotateToEuler and not returned since
};

}  // namespace game
