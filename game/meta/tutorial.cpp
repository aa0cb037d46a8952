/*
 * Runs the tutorial from its first event to its end scene. LateStartAsync chooses between Begin
 * and a quiet Complete; checkpoints report through OnCheckpointReached, which completes the
 * tutorial when none is left unreached. A full completion holds the vehicle and sets a deadline,
 * and Update polls it before FinishEndRoutine unlocks the arena and gives control back. The stored
 * state ties the parts together: the late stage and the checkpoint reports both read it, and so
 * does CleaningTutorial.
 */
#include "game/meta/tutorial.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/physics/collider.h"
#include "engine/time/time.h"
#include "game/digging/vehicle/player.h"
#include "game/digging/vehicle/player_controller.h"
#include "game/digging/vehicle/player_logic.h"
#include "game/meta/daily_rewards_manager.h"
#include "game/meta/level_contents.h"
#include "game/meta/level_handler.h"
#include "game/toolkit/prefs.h"

namespace game {
namespace {

void SendAll(const std::vector<vl::Ref<vl::Component>>& senders) {
  for (const vl::Ref<vl::Component>& sender : senders)
    if (IEventSender* s = AsEventSender(sender.Get())) s->Send();
}

// Gives nullptr while PlayerLogic, its player or the controller is absent; callers then skip the
// movement call.
PlayerController* Vehicle() {
  Player* player = PlayerLogic::Instance ? PlayerLogic::Instance->player() : nullptr;
  return player ? player->Controller.Get() : nullptr;
}

}  // namespace

// ================================================ Tutorial =================================================

int Tutorial::State() { return TutorialState::Get(); }
void Tutorial::SetState(int state) { TutorialState::Set(state); }

void Tutorial::LateStartAsync() {
  // A level above this object takes precedence; the engine's current level is asked only when
  // there is none.
  const LevelHandler* level = gameObject().GetComponentInParent<LevelHandler>();
  if (const ILevelContents* contents = engine().Get<ILevelContents>(); !level && contents)
    level = contents->CurrentLevelHandler();
  // The quiet branch also covers the case where no level was found, and it stores state 1 as well.
  if (level && level->isTutorial && State() != 1)
    Begin();
  else
    Complete(true);
  ExtendedMono::LateStartAsync();
}

void Tutorial::Begin() {
  SetState(0);
  // Set before the started events, since a sender can itself be a checkpoint, and its report would
  // be ignored while begun_ is false.
  begun_ = true;
  if (ArenaLocker* locker = _locker.Get()) locker->Lock();
  SendAll(_events.started);
  vl::Log("Tutorial begins with " + std::to_string(_checkpoints.size()) + " checkpoints");
}

void Tutorial::OnCheckpointReached() {
  if (!begun_ || Completed()) return;
  // An empty reference does not hold the tutorial up: with three entries, one empty and two
  // reached, it completes.
  for (const vl::Ref<TutorialCheckpoint>& checkpoint : _checkpoints)
    if (const TutorialCheckpoint* c = checkpoint.Get(); c && !c->IsReached) return;
  Complete(false);
}

void Tutorial::Complete(bool withoutPopup) {
  // Stored before the completed events, so a checkpoint reached by one of them finds Completed()
  // true and does not complete the tutorial again.
  SetState(1);
  SendAll(_events.completed);
  if (withoutPopup) {
    // No end scene: whatever the tutorial kept locked is open at once.
    if (ArenaLocker* locker = _locker.Get()) locker->Unlock();
    return;
  }
  vl::Log("Tutorial completed");
  if (PlayerController* vehicle = Vehicle()) vehicle->DisableMovement();
  ending_ = true;
  // Both delays are waited out as one: with the defaults 1 and 2 and a game time of 10 s, the end
  // is at 13 s.
  endAt_ = engine().time().time + static_cast<double>(delayBeforeShowBuildings) + delayBeforeShowPopup;
}

void Tutorial::Update() {
  if (!ending_ || engine().time().time < endAt_) return;
  ending_ = false;
  FinishEndRoutine();
}

void Tutorial::OnDisable() {
  ending_ = false;
  ExtendedMono::OnDisable();
}

void Tutorial::FinishEndRoutine() {
  if (DailyRewardsManager* daily = DailyRewardsManager::Instance) daily->ShowDayRewardPopup(true);
  if (ArenaLocker* locker = _locker.Get()) locker->Unlock();
  // The daily reward popup gives control back when it is closed; until it exists, control comes back here.
  if (PlayerController* vehicle = Vehicle()) vehicle->EnableMovement();
  endDone_ = true;
}

// =========================================== TutorialCheckpoint ============================================

void TutorialCheckpoint::TryGet() {
  if (!IsReached) Get();
}

// Unconditional, unlike TryGet: a second call sends onReached again.
void TutorialCheckpoint::Get() {
  // Marked first, so the tutorial's check counts this checkpoint, and a sender that leads back to
  // TryGet stops there.
  IsReached = true;
  SendAll(onReached);
  // Ancestors are tried first, then the whole tree from its topmost object, which finds a tutorial
  // on another branch. With neither, only the events are sent.
  Tutorial* tutorial = gameObject().GetComponentInParent<Tutorial>();
  if (!tutorial) {
    vl::GameObject* root = &gameObject();
    while (root->transform().parent()) root = &root->transform().parent()->gameObject();
    tutorial = root->GetComponentInChildren<Tutorial>();
  }
  if (tutorial) tutorial->OnCheckpointReached();
}

void TutorialCheckpoint::OnTriggerEnter(vl::Collider& other) {
  if (other.gameObject().CompareTag("Player")) TryGet();
}

// =============================================== ArenaLocker ===============================================

void ArenaLocker::Lock() {
  // The flag changes before the senders run, so a sender that calls Lock again ends here.
  if (_isLocked) return;
  _isLocked = true;
  SendAll(locked);
}

void ArenaLocker::Unlock() {
  if (!_isLocked) return;
  _isLocked = false;
  SendAll(unlocked);
}

VL_REGISTER(Tutorial) {
  vl::Record<TutorialEvents>("TutorialEvents")
      .Field("started", &TutorialEvents::started)
      .Field("completed", &TutorialEvents::completed);
  vl::ComponentClass<Tutorial>("Tutorial")
      .Base<ExtendedMono>()
      .Field("_checkpoints", &Tutorial::_checkpoints)
      .Field("_locker", &Tutorial::_locker)
      .Field("_events", &Tutorial::_events)
      .Field("delayBeforeShowBuildings", &Tutorial::delayBeforeShowBuildings)
      .Field("delayBeforeShowPopup", &Tutorial::delayBeforeShowPopup);
  vl::ComponentClass<TutorialCheckpoint>("TutorialCheckpoint")
      .Field("IsReached", &TutorialCheckpoint::IsReached)
      .Field("onReached", &TutorialCheckpoint::onReached);
  // _isLocked is a loaded field: a locker authored as locked sends nothing on the first Lock, but
  // does send on Unlock.
  vl::ComponentClass<ArenaLocker>("ArenaLocker")
      .Field("locked", &ArenaLocker::locked)
      .Field("unlocked", &ArenaLocker::unlocked)
      .Field("_isLocked", &ArenaLocker::_isLocked);
}

}  // namespace game
