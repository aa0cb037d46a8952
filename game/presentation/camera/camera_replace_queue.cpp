#include "game/presentation/camera/camera_replace_queue.h"

#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "game/presentation/camera/camera_manager.h"
#include "game/presentation/camera/camera_tween_animator.h"

namespace game {

// ---- ReplaceQueue ---------------------------------------------------------------------------------------

bool ReplaceQueue::RequesterGone() const {
  if (!hasRequester_) return false;
  const vl::Object* requester = requester_.Get();
  return !requester || requester->isDestroyRequested();
}

void ReplaceQueue::AnswerOnce() {
  if (answered_) return;
  answered_ = true;
  std::function<void()> callback = std::move(onComplete);
  onComplete = nullptr;
  if (callback && !RequesterGone()) callback();
}

void ReplaceQueue::Launch() {
  if (isLaunched) return;
  isLaunched = true;
  CameraManager* manager = cameraReplaceQueue ? cameraReplaceQueue->cameraManager : nullptr;
  CameraTweenAnimator* animator = manager ? manager->Animator() : nullptr;
  if (!animator) {
    // No rig to fly: the visit is over at once.
    cameraReplaceQueue->OnArrived(serial_);
    return;
  }
  // The entry may be gone by the time the camera lands (the queue dropped, the manager destroyed): the
  // answer finds it again by serial through a weak reference to the manager.
  vl::Ref<CameraManager> owner(manager);
  const uint64_t serial = serial_;
  animator->SendCameraToPos(targetPos, /*disableFollow=*/true, [owner, serial] {
    CameraManager* m = owner.Get();
    if (m && !m->isBeingDestroyed()) m->cameraReplaceQueue.OnArrived(serial);
  });
}

void ReplaceQueue::Complete() {
  if (isReturnToPlayerWhenComplete && cameraReplaceQueue) cameraReplaceQueue->HandBack();
  isComplete = true;
}

// ---- CameraReplaceQueue ---------------------------------------------------------------------------------

ReplaceQueue& CameraReplaceQueue::AddReplaceQueue(const glm::vec3& position, float beforeCompleteDelay,
                                                  std::function<void()> onComplete, vl::Object* requester) {
  auto entry = std::make_unique<ReplaceQueue>();
  entry->cameraReplaceQueue = this;
  entry->targetPos = position;
  entry->beforeCompleteDelay = beforeCompleteDelay;
  entry->onComplete = std::move(onComplete);
  entry->serial_ = nextSerial_++;
  entry->requester_ = requester;
  entry->hasRequester_ = requester != nullptr;
  replaceQueues.push_back(std::move(entry));
  return *replaceQueues.back();
}

ReplaceQueue* CameraReplaceQueue::Find(uint64_t serial) {
  for (auto& entry : replaceQueues)
    if (entry->serial_ == serial) return entry.get();
  return nullptr;
}

void CameraReplaceQueue::OnArrived(uint64_t serial) {
  ReplaceQueue* entry = Find(serial);
  if (!entry || entry->arrived_) return;
  entry->arrived_ = true;
  entry->completeCountdown_ = entry->beforeCompleteDelay;
  entry->AnswerOnce();
}

void CameraReplaceQueue::Update(float deltaTime) {
  if (replaceQueues.empty()) return;
  // Visits nobody waits for any more (their zone went with its level) are skipped without a flight. Done
  // before the last one is chosen, so the camera still comes back after the last visit that is flown.
  std::erase_if(replaceQueues,
                [](const std::unique_ptr<ReplaceQueue>& e) { return !e->isLaunched && e->RequesterGone(); });
  if (replaceQueues.empty()) {
    if (handBackOwed_) HandBack();
    return;
  }
  ReplaceQueue* first = replaceQueues.front().get();
  first->SetIsReturnToPlayerWhenComplete(replaceQueues.size() == 1);
  if (!first->isLaunched) first->Launch();
  // Launch answers at once when there is no rig, and the answer may queue more: look again.
  first = replaceQueues.front().get();
  if (first->arrived_ && !first->isComplete) {
    first->completeCountdown_ -= deltaTime;
    if (first->completeCountdown_ <= 0.0f) {
      first->SetIsReturnToPlayerWhenComplete(replaceQueues.size() == 1);
      first->Complete();
      handBackOwed_ = !first->isReturnToPlayerWhenComplete;
    }
  }
  if (first->isComplete) replaceQueues.erase(replaceQueues.begin());
}

void CameraReplaceQueue::HandBack() {
  handBackOwed_ = false;
  if (!cameraManager) return;
  if (CameraTweenAnimator* animator = cameraManager->Animator()) animator->ResetState();
  cameraManager->ReturnInitRotation(false, -1.0f);
}

void CameraReplaceQueue::Drop() {
  // Taken out first: an answer may queue again, and must not see entries that are being answered.
  std::vector<std::unique_ptr<ReplaceQueue>> entries = std::move(replaceQueues);
  replaceQueues.clear();
  for (auto& entry : entries) entry->AnswerOnce();
}

}  // namespace game
