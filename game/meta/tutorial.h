#pragma once
// The tutorial of the tutorial island. Its persistent state: "tutorial.State" is 0 until the tutorial is
// completed, then 1.
//
// On a tutorial level whose tutorial is not completed, the late stage begins it: the arena locks and every
// checkpoint is watched. When the last checkpoint is reached the tutorial completes: the state is stored,
// `completed` is sent and the end routine runs (movement held for the short scene, then the daily reward
// popup and the arena unlocks, which is where a level opens its way on). On any other level, or once
// completed, the late stage completes it quietly (no end routine).
//
//   TutorialCheckpoint: reached once (TryGet); a trigger volume on its object reaches it when the vehicle
//   (a collider tagged "Player") enters, and as an event sender it is reached when sent.
//   ArenaLocker: sends `locked` / `unlocked` on a change only.
#include <vector>

#include "engine/core/ref.h"
#include "game/ground/async_mono.h"
#include "game/ground/event_senders.h"
#include "game/ground/tutorial_state.h"

namespace game {

// The designer-wired senders of one scene event, sent in order.
struct TutorialEvents {
  std::vector<vl::Ref<vl::Component>> started;    // event senders (IEventSender)
  std::vector<vl::Ref<vl::Component>> completed;  // event senders
};

class TutorialCheckpoint : public vl::Component, public IEventSender {
 public:
  bool IsReached = false;
  std::vector<vl::Ref<vl::Component>> onReached;  // event senders, sent when reached

  void TryGet();  // Get unless reached
  void Get();     // reached: sends onReached and tells the tutorial
  void Send() override { TryGet(); }
  void OnTriggerEnter(vl::Collider& other) override;
};

class ArenaLocker : public vl::Component {
 public:
  std::vector<vl::Ref<vl::Component>> locked;    // event senders, sent when it locks
  std::vector<vl::Ref<vl::Component>> unlocked;  // event senders, sent when it unlocks
  bool _isLocked = false;

  void Lock();
  void Unlock();
};

class Tutorial : public ExtendedMono {
 public:
  static constexpr const char* kPrefsKey = TutorialState::kPrefsKey;
  static int State();
  static void SetState(int state);
  static bool Completed() { return State() == 1; }
  static void SetCompleted(bool completed) { SetState(completed ? 1 : 0); }

  // ---- Authored -------------------------------------------------------------------------------------------
  std::vector<vl::Ref<TutorialCheckpoint>> _checkpoints;  // all must be reached
  vl::Ref<ArenaLocker> _locker;                           // locked during the tutorial
  TutorialEvents _events;
  float delayBeforeShowBuildings = 1;  // seconds of the end scene before the buildings come back
  float delayBeforeShowPopup = 2;      // seconds between the buildings and the daily reward popup

  void LateStartAsync() override;
  void Begin();
  void Complete(bool withoutPopup);
  void OnCheckpointReached();  // completes when no checkpoint is left unreached
  bool begun() const { return begun_; }
  bool endRoutineDone() const { return endDone_; }

  void Update() override;     // the end scene's wait
  void OnDisable() override;  // drops a wait under way, as a delayed call would be

 private:
  void FinishEndRoutine();
  bool begun_ = false;
  bool endDone_ = false;
  // When the end scene's wait is over (game time, seconds), kept here rather than in a delayed call (a
  // routine's frame), so completing the tutorial in play allocates nothing.
  bool ending_ = false;
  double endAt_ = 0.0;
};

}  // namespace game
