#pragma once
// CameraTweenAnimator: scripted moves of the camera rig's root (museum, sale podium, zone unlocks): fly to a
// point with the follow switched off, turn, and come back to the follow with ResetState.
//
// Every request is answered exactly once. A flight asked for while another one runs is queued and flown
// after it, in the order asked (so is a ResetState asked for during a flight: the camera cannot be handed
// back while it is still flying). Its callback runs when the camera arrives. When the animator is destroyed
// with flights running or waiting, each of them is answered at once, where the camera is, in the order asked;
// a request made while it is being destroyed is answered at once too. A request may name its requester: once
// that object is destroyed nobody waits for the answer, so a waiting flight is dropped and a running one
// lands without calling back.
//
// Callbacks run on the main thread from the tween update (or from the call itself when answered at once).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_parameters.h"

namespace vl {
class GameObject;
class Object;
class Transform;
}  // namespace vl

namespace game {

class FollowTarget;

using CameraCallback = std::function<void()>;

class CameraTweenAnimator : public vl::Component {
 public:
  // ---- Authored -------------------------------------------------------------------------------------------
  vl::TweenParameters _animationParameters;  // duration (seconds), ease and update mode of every move
  vl::Ref<vl::GameObject> _root;        // the rig root (the camera manager's object); this one when unset
  vl::Ref<FollowTarget> _followTarget;  // switched off during flights; the root's when unset

  // ---- State ----------------------------------------------------------------------------------------------
  // Room for the requests that wait behind a flight (one or two in play), made with the level, so that
  // queuing one costs no allocation.
  static constexpr size_t kPendingRoom = 4;
  CameraTweenAnimator() { pending_.reserve(kPendingRoom); }

  bool _isMoving = false;
  glm::vec3 _previousPosition{0.0f};  // root's world position before the first flight since the last reset
  glm::vec3 _previousRotation{0.0f};  // root's world Euler angles (degrees) at the same moment
  vl::Tween _moveTween, _returnTween, _rotateTween;

  // ---- Operations -----------------------------------------------------------------------------------------
  vl::Transform& Root() const;
  // Flies the root to targetPosition (world); with disableFollow the follow is off until ResetState. The
  // pose before the flight is remembered (unless a pose is already held from an earlier flight).
  void SendCameraToPos(const glm::vec3& targetPosition, bool disableFollow, CameraCallback callback,
                       vl::Object* requester = nullptr);
  // The same, turning the root on the way so that from targetPosition it looks at lookAtPosition (yaw 0).
  void SendCameraToPosAndLookAtTarget(const glm::vec3& targetPosition, const glm::vec3& lookAtPosition,
                                      bool disableFollow, CameraCallback callback,
                                      vl::Object* requester = nullptr);
  // Moves the root to targetPosition without touching the follow or the remembered pose; queued like a
  // flight.
  void MoveTo(const glm::vec3& targetPosition, CameraCallback callback, vl::Object* requester = nullptr);
  // Turns the root (from where it is) towards a world point, keeping only pitch and roll: the yaw ends at 0.
  void LookAt(const glm::vec3& point, CameraCallback callback = {});
  // Turns the root to world Euler angles (degrees) over the move duration. A turn asked for while another
  // runs takes over from it; the one replaced is answered then.
  void RotateTo(const glm::vec3& eulerAngles, CameraCallback callback = {});
  // Hands the camera back: the follow on again and the root turned back to the remembered angles (the
  // position is left to the follow). Queued behind flights that run or wait.
  void ResetState();

  bool IsMoving() const { return _isMoving; }
  int PendingCount() const { return static_cast<int>(pending_.size()); }  // requests waiting for the flight
  bool HoldsRememberedPose() const { return rememberedPose_; }

  // ---- Hooks ----------------------------------------------------------------------------------------------
  void OnDestroy() override;

 private:
  enum class Kind { Send, Move, Reset };
  struct Request {
    Kind kind = Kind::Send;
    glm::vec3 target{0.0f};
    glm::vec3 lookAt{0.0f};
    bool hasLookAt = false;
    bool disableFollow = false;
    CameraCallback callback;
    vl::Ref<vl::Object> requester;
    bool hasRequester = false;
  };
  static Request MakeRequest(Kind kind, const glm::vec3& target, CameraCallback callback,
                             vl::Object* requester);
  static bool RequesterGone(const Request& request);
  static void Answer(Request& request);  // runs the callback once, unless its requester is gone

  void Submit(Request request);
  void Begin(Request request);
  void BeginMove(Request request);
  void OnMoveComplete();
  void RunPending();
  void DoReset();
  void StartRotation(const glm::vec3& eulerAngles, bool isReturn);
  void OnRotationEnded();
  void SupersedeRotation();
  FollowTarget* Follow() const;

  std::vector<Request> pending_;
  Request current_;
  CameraCallback rotateCallback_;
  bool rememberedPose_ = false;
  bool destroyed_ = false;
  uint32_t moveSerial_ = 0;      // the flight whose end counts; our own kills move it on first
  uint32_t rotationSerial_ = 0;  // the same for the root's turns
};

}  // namespace game
