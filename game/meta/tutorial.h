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
// While the tutorial runs its hidden buildings (hideWhenTutorialChangers) stand lowered to replaceYValue;
// the end scene raises the island (islandProcPosChanger), drives the vehicle back along
// playerReturnPathTrans, then brings the hidden buildings back, each at its own pace, before the daily
// reward popup. On any later start they come back 0.7 s after the level starts.
//
//   TutorialCheckpoint: reached once (TryGet); a trigger volume on its object reaches it when the vehicle
//   (a collider tagged "Player") enters, and as an event sender it is reached when sent.
//   ArenaLocker: sends `locked` / `unlocked` on a change only.
#include <span>
#include <vector>

#include "engine/core/ref.h"
#include "engine/tween/tween.h"
#include "game/ground/async_mono.h"
#include "game/ground/event_senders.h"
#include "game/ground/tutorial_state.h"

namespace vl {
class GameObject;
}

namespace game {

class MoveByPath;
class ProcPosChanger;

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

 private:
  friend class Tutorial;
  vl::Ref<class Tutorial> tutorial_;  // set by the tutorial's InitCheckpoints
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
  static constexpr const char* isTutorialPassedPrefsKey = "is_tutorial_passed";  // read by nothing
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
  vl::Ref<vl::GameObject> playerReturnPathTrans;              // the path the vehicle drives at the end
  vl::Ref<ProcPosChanger> islandProcPosChanger;               // the island that rises at the end
  std::vector<vl::Ref<ProcPosChanger>> hideWhenTutorialChangers;  // lowered while the tutorial runs
  float replaceYValue = -5;                                   // metres: the height they are lowered to
  bool _islandVisited = false;                                // set by OnVisitIsland; read by nothing

  void LateStartAsync() override;
  void Begin();
  void Complete(bool withoutPopup);
  void OnCheckpointReached();  // completes when no checkpoint is left unreached
  void InitCheckpoints();      // every checkpoint tells this tutorial when it is reached
  void HideBuildings();        // the hidden buildings go down, then the arena locks
  // Every hidden building not in `exclude` is shown and, when it was moved, goes back where it was.
  void ShowHiddenBuildings(std::span<ProcPosChanger* const> exclude);
  void OnVisitIsland() { _islandVisited = true; }
  bool begun() const { return begun_; }
  bool endRoutineDone() const { return endDone_; }

  void Update() override;     // the end scene's steps
  void OnDisable() override;  // drops a wait under way, as a delayed call would be

 private:
  // The end scene, one step at a time (kept here rather than in a routine's frame, so completing the
  // tutorial in play allocates nothing): the island rises, then the vehicle drives the return path, then
  // the buildings come back, then the popup.
  enum class EndStep { None, IslandRises, Returning, ShowingBuildings };
  void StartReturn();
  void FinishEndRoutine();
  bool begun_ = false;
  bool endDone_ = false;
  EndStep endStep_ = EndStep::None;
  double stepAt_ = 0.0;             // game time at which the current step ends (seconds)
  bool returned_ = false;           // the return path was driven to its end
  bool showAfterQuietStart_ = false;
  vl::Tween turn_;
};

}  // namespace game
