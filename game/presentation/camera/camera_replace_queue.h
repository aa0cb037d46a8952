#pragma once
// CameraReplaceQueue: the fly-to queue that serialises camera visits (several zones unlocking at once).
// Each frame the first entry is launched once: the camera flies to its point with the follow off; on arrival
// the entry's onComplete runs and, beforeCompleteDelay seconds of game time later, the entry completes. Only
// an entry that is alone in the queue when it completes hands the camera back to the follow (ResetState and
// the rotator's initial rotation), so a burst of visits returns to the vehicle once, after the last. A
// completed entry leaves the queue at once and the next one is launched on the following frame.
//
// onComplete runs exactly once per entry: on arrival, or when the queue is dropped (the camera manager
// destroyed) before the entry arrived. The one exception is an entry whose requester has been destroyed:
// nobody waits for it, so it is skipped unlaunched, or, already flying, lands without calling back. A skipped
// visit that an earlier one was counting on to hand the camera back does not leave the camera away.
#include <cstdint>
#include <functional>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

#include "engine/core/ref.h"

namespace vl {
class Object;
}

namespace game {

class CameraManager;
class CameraReplaceQueue;

class ReplaceQueue {
 public:
  CameraReplaceQueue* cameraReplaceQueue = nullptr;  // owner
  glm::vec3 targetPos{0.0f};                         // where the camera flies (world)
  float beforeCompleteDelay = 0.0f;                  // seconds between arrival and completion
  std::function<void()> onComplete;                  // runs on arrival
  bool isLaunched = false;
  bool isComplete = false;
  bool isReturnToPlayerWhenComplete = false;

  void Launch();    // sends the camera to targetPos with the follow off (once)
  void Complete();  // with the return mark, hands the camera back; then marks the entry complete
  void SetIsReturnToPlayerWhenComplete(bool value) { isReturnToPlayerWhenComplete = value; }
  bool GetIsComplete() const { return isComplete; }
  bool HasArrived() const { return arrived_; }

 private:
  friend class CameraReplaceQueue;
  bool RequesterGone() const;
  void AnswerOnce();  // runs onComplete the first time only, unless the requester is gone

  uint64_t serial_ = 0;
  vl::Ref<vl::Object> requester_;
  bool hasRequester_ = false;
  bool arrived_ = false;
  bool answered_ = false;
  float completeCountdown_ = 0.0f;  // seconds left after arrival
};

class CameraReplaceQueue {
 public:
  CameraManager* cameraManager = nullptr;                    // owner; the queue lives inside it
  std::vector<std::unique_ptr<ReplaceQueue>> replaceQueues;  // first is the one running

  // Queues a visit of `position` (world); `requester`, when given, is the object waiting for the answer.
  ReplaceQueue& AddReplaceQueue(const glm::vec3& position, float beforeCompleteDelay,
                                std::function<void()> onComplete, vl::Object* requester = nullptr);
  // The per-frame step, `deltaTime` game seconds after the last.
  void Update(float deltaTime);
  // Answers every entry that has not been answered yet (in queue order) and empties the queue.
  void Drop();
  bool IsEmpty() const { return replaceQueues.empty(); }
  int Count() const { return static_cast<int>(replaceQueues.size()); }

 private:
  friend class ReplaceQueue;
  void OnArrived(uint64_t serial);
  void HandBack();  // ResetState and the rotator's initial rotation
  ReplaceQueue* Find(uint64_t serial);
  uint64_t nextSerial_ = 1;
  bool handBackOwed_ = false;  // a visit completed expecting a later one, which was then skipped
};

}  // namespace game
