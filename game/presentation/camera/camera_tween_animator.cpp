#include "game/presentation/camera/camera_tween_animator.h"

#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/tween/tween_system.h"
#include "game/presentation/camera/follow_target.h"

namespace game {

vl::Transform& CameraTweenAnimator::Root() const {
  vl::GameObject* root = _root.Get();
  return root ? root->transform() : transform();
}

FollowTarget* CameraTweenAnimator::Follow() const {
  if (FollowTarget* follow = _followTarget.Get()) return follow;
  return Root().gameObject().GetComponent<FollowTarget>();
}

CameraTweenAnimator::Request CameraTweenAnimator::MakeRequest(Kind kind, const glm::vec3& target,
                                                              CameraCallback callback,
                                                              vl::Object* requester) {
  Request r;
  r.kind = kind;
  r.target = target;
  r.callback = std::move(callback);
  r.requester = requester;
  r.hasRequester = requester != nullptr;
  return r;
}

bool CameraTweenAnimator::RequesterGone(const Request& request) {
  if (!request.hasRequester) return false;
  const vl::Object* requester = request.requester.Get();
  return !requester || requester->isDestroyRequested();
}

void CameraTweenAnimator::Answer(Request& request) {
  CameraCallback callback = std::exchange(request.callback, nullptr);
  if (callback && !RequesterGone(request)) callback();
}

void CameraTweenAnimator::SendCameraToPos(const glm::vec3& targetPosition, bool disableFollow,
                                          CameraCallback callback, vl::Object* requester) {
  Request r = MakeRequest(Kind::Send, targetPosition, std::move(callback), requester);
  r.disableFollow = disableFollow;
  Submit(std::move(r));
}

void CameraTweenAnimator::SendCameraToPosAndLookAtTarget(const glm::vec3& targetPosition,
                                                         const glm::vec3& lookAtPosition, bool disableFollow,
                                                         CameraCallback callback, vl::Object* requester) {
  Request r = MakeRequest(Kind::Send, targetPosition, std::move(callback), requester);
  r.disableFollow = disableFollow;
  r.lookAt = lookAtPosition;
  r.hasLookAt = true;
  Submit(std::move(r));
}

void CameraTweenAnimator::MoveTo(const glm::vec3& targetPosition, CameraCallback callback,
                                 vl::Object* requester) {
  Submit(MakeRequest(Kind::Move, targetPosition, std::move(callback), requester));
}

void CameraTweenAnimator::ResetState() {
  Submit(MakeRequest(Kind::Reset, glm::vec3(0.0f), nullptr, nullptr));
}

void CameraTweenAnimator::Submit(Request request) {
  if (destroyed_) {
    // Nothing can fly any more: answered at once, where the camera is.
    Answer(request);
    return;
  }
  // Behind a running flight, or behind requests already waiting for it, so the order asked is the order run.
  if (_isMoving || !pending_.empty()) {
    pending_.push_back(std::move(request));
    return;
  }
  Begin(std::move(request));
}

void CameraTweenAnimator::Begin(Request request) {
  switch (request.kind) {
    case Kind::Reset:
      DoReset();
      return;
    case Kind::Move:
      BeginMove(std::move(request));
      return;
    case Kind::Send: {
      if (request.disableFollow)
        if (FollowTarget* follow = Follow()) follow->SetEnabled(false);
      if (!rememberedPose_) {
        // A chain of flights keeps the pose from before the first, which is where ResetState returns.
        _previousPosition = Root().position();
        _previousRotation = Root().eulerAngles();
        rememberedPose_ = true;
      }
      const bool look = request.hasLookAt;
      const glm::vec3 destination = request.target;
      const glm::vec3 lookPoint = request.lookAt;
      BeginMove(std::move(request));
      if (look) {
        // Aimed from where the flight ends, which is where the view is wanted.
        const glm::vec3 euler = vl::EulerFromQuat(vl::LookRotation(lookPoint - destination));
        RotateTo(glm::vec3(euler.x, 0.0f, euler.z));
      }
      return;
    }
  }
}

void CameraTweenAnimator::BeginMove(Request request) {
  _isMoving = true;
  const glm::vec3 target = request.target;
  current_ = std::move(request);
  vl::Tween tween = vl::TweenSystem::Of(scene()).Move(Root(), target, _animationParameters.duration);
  // Ending for any reason counts as the end of the flight (someone killing the rig's tweens must not leave
  // the animator flying for ever); a kill of our own first moves the serial on.
  const uint32_t serial = ++moveSerial_;
  _animationParameters.ApplyTo(tween).SetLink(*this).OnKill([this, serial] {
    if (serial == moveSerial_) OnMoveComplete();
  });
  _moveTween = tween;
}

void CameraTweenAnimator::OnMoveComplete() {
  _isMoving = false;
  _moveTween = vl::Tween();
  Request done = std::move(current_);
  current_ = Request();
  Answer(done);
  RunPending();
}

void CameraTweenAnimator::RunPending() {
  while (!_isMoving && !destroyed_ && !pending_.empty()) {
    Request next = std::move(pending_.front());
    pending_.erase(pending_.begin());
    // A flight whose requester has gone is not flown: nobody is waiting for it.
    if (next.kind != Kind::Reset && RequesterGone(next)) continue;
    Begin(std::move(next));
  }
}

void CameraTweenAnimator::DoReset() {
  FollowTarget* follow = Follow();
  if (follow) follow->SetEnabled(true);
  if (!rememberedPose_) return;  // no flight since the last reset: nothing to turn back to
  // The follow brings the position back, on every axis: the flight's height is not the follow's.
  if (follow) follow->Settle();
  rememberedPose_ = false;
  SupersedeRotation();
  StartRotation(_previousRotation, /*isReturn=*/true);
}

void CameraTweenAnimator::LookAt(const glm::vec3& point, CameraCallback callback) {
  const glm::vec3 euler = vl::EulerFromQuat(vl::LookRotation(point - Root().position()));
  RotateTo(glm::vec3(euler.x, 0.0f, euler.z), std::move(callback));
}

void CameraTweenAnimator::RotateTo(const glm::vec3& eulerAngles, CameraCallback callback) {
  if (destroyed_) {
    if (callback) callback();
    return;
  }
  SupersedeRotation();
  rotateCallback_ = std::move(callback);
  StartRotation(eulerAngles, /*isReturn=*/false);
}

void CameraTweenAnimator::SupersedeRotation() {
  ++rotationSerial_;
  _returnTween.Kill();
  _rotateTween.Kill();
  _returnTween = _rotateTween = vl::Tween();
  if (CameraCallback replaced = std::exchange(rotateCallback_, nullptr)) replaced();
}

void CameraTweenAnimator::StartRotation(const glm::vec3& eulerAngles, bool isReturn) {
  vl::Tween tween = vl::TweenSystem::Of(scene()).Rotate(Root(), eulerAngles, _animationParameters.duration);
  const uint32_t serial = ++rotationSerial_;
  _animationParameters.ApplyTo(tween).SetLink(*this).OnKill([this, serial] {
    if (serial == rotationSerial_) OnRotationEnded();
  });
  (isReturn ? _returnTween : _rotateTween) = tween;
}

void CameraTweenAnimator::OnRotationEnded() {
  _returnTween = _rotateTween = vl::Tween();
  if (CameraCallback done = std::exchange(rotateCallback_, nullptr)) done();
}

void CameraTweenAnimator::OnDestroy() {
  destroyed_ = true;
  ++moveSerial_;
  ++rotationSerial_;
  _moveTween.Kill();
  _rotateTween.Kill();
  _returnTween.Kill();
  _moveTween = _rotateTween = _returnTween = vl::Tween();
  _isMoving = false;
  // Everyone still waiting is answered now, in the order asked: the running flight first.
  Request running = std::move(current_);
  current_ = Request();
  Answer(running);
  std::vector<Request> waiting = std::move(pending_);
  pending_.clear();  // left without storage: nothing queues after the end
  for (Request& r : waiting) Answer(r);
  if (CameraCallback turn = std::exchange(rotateCallback_, nullptr)) turn();
}

VL_REGISTER(CameraTweenAnimator) {
  vl::ComponentClass<CameraTweenAnimator>("CameraTweenAnimator")
      .Field("_animationParameters", &CameraTweenAnimator::_animationParameters)
      .Field("_root", &CameraTweenAnimator::_root)
      .Field("_followTarget", &CameraTweenAnimator::_followTarget);
}

}  // namespace game
