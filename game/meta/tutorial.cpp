#include "game/meta/tutorial.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/physics/collider.h"
#include "engine/time/time.h"
#include "engine/tween/tween_system.h"
#include "game/digging/vehicle/player.h"
#include "game/digging/vehicle/player_controller.h"
#include "game/digging/vehicle/player_logic.h"
#include "game/ground/events/event_manager.h"
#include "game/meta/daily_rewards_manager.h"
#include "game/meta/level_contents.h"
#include "game/meta/level_handler.h"
#include "game/toolkit/prefs.h"
#include "game/zones/move_by_path.h"
#include "game/zones/plot_effects.h"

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
  const LevelHandler* level = gameObject().GetComponentInParent<LevelHandler>();
  if (const ILevelContents* contents = engine().Get<ILevelContents>(); !level && contents)
    level = contents->CurrentLevelHandler();
  if (level && level->isTutorial && State() != 1) {
    Begin();
  } else {
    Complete(true);
    showAfterQuietStart_ = true;
    stepAt_ = engine().time().time + 0.7;
  }
  ExtendedMono::LateStartAsync();
}

void Tutorial::Begin() {
  SetState(0);
  begun_ = true;
  // The vehicle's cut-scene actor for the return drive is made now, while the level starts, not in play.
  if (PlayerController* vehicle = Vehicle(); vehicle && !vehicle->gameObject().GetComponent<MoveByPath>())
    vehicle->gameObject().AddComponent<MoveByPath>();
  InitCheckpoints();
  HideBuildings();
  SendAll(_events.started);
  vl::Log("Tutorial begins with " + std::to_string(_checkpoints.size()) + " checkpoints");
}

void Tutorial::InitCheckpoints() {
  // A checkpoint finds its tutorial by the hierarchy; one placed elsewhere in the level is told here.
  for (const vl::Ref<TutorialCheckpoint>& checkpoint : _checkpoints)
    if (TutorialCheckpoint* c = checkpoint.Get()) c->tutorial_ = this;
  if (_checkpoints.empty())
    vl::LogError(gameObject().name() +
                 ": Tutorial has no _checkpoints; it is completed as soon as it begins");
}

void Tutorial::HideBuildings() {
  for (const vl::Ref<ProcPosChanger>& ref : hideWhenTutorialChangers) {
    ProcPosChanger* changer = ref.Get();
    if (!changer) continue;
    const glm::vec3 at = changer->transform().position();
    changer->ReplaceSmoothlyTo(glm::vec3(at.x, replaceYValue, at.z), {}, 0.1f, true);
  }
  if (ArenaLocker* locker = _locker.Get()) locker->Lock();
}

void Tutorial::ShowHiddenBuildings(std::span<ProcPosChanger* const> exclude) {
  for (const vl::Ref<ProcPosChanger>& ref : hideWhenTutorialChangers) {
    ProcPosChanger* changer = ref.Get();
    if (!changer || std::find(exclude.begin(), exclude.end(), changer) != exclude.end()) continue;
    changer->gameObject().SetActive(true);
    const glm::vec3 back = changer->GetPrevPosition();
    if (back != glm::vec3(0.0f)) changer->ReplaceSmoothlyTo(back);
  }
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
  SetState(1);
  SendAll(_events.completed);
  if (withoutPopup) {
    // No end scene: whatever the tutorial kept locked is open at once.
    if (ArenaLocker* locker = _locker.Get()) locker->Unlock();
    return;
  }
  vl::Log("Tutorial completed");
  if (PlayerController* vehicle = Vehicle()) vehicle->DisableMovement();
  EventManager::Invoke(EventKey("Tutorial_Win_Effect"));  // the HUD's win effect
  if (ProcPosChanger* island = islandProcPosChanger.Get()) {
    island->gameObject().SetActive(true);
    const glm::vec3 back = island->GetPrevPosition();
    if (back != glm::vec3(0.0f)) island->ReplaceSmoothlyTo(back, {}, 0.0f, true);
  }
  endStep_ = EndStep::IslandRises;
  stepAt_ = engine().time().time + static_cast<double>(delayBeforeShowBuildings);
}

void Tutorial::StartReturn() {
  endStep_ = EndStep::Returning;
  returned_ = true;
  vl::GameObject* path = playerReturnPathTrans.Get();
  PlayerController* vehicle = Vehicle();
  if (!path || !vehicle || path->transform().childCount() < 2) return;
  MoveByPath* mover = vehicle->gameObject().GetComponent<MoveByPath>();
  if (!mover) mover = &vehicle->gameObject().AddComponent<MoveByPath>();  // the vehicle's cut-scene actor
  mover->SetPath(path);
  returned_ = false;
  mover->StartMove([this, vehicle] {
    returned_ = true;
    turn_ = vl::TweenSystem::Of(scene()).Rotate(vehicle->transform(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), 0.45f);
    turn_.SetLink(*this);
  });
}

void Tutorial::Update() {
  const double now = engine().time().time;
  if (showAfterQuietStart_ && now >= stepAt_) {
    showAfterQuietStart_ = false;
    ShowHiddenBuildings({});
  }
  switch (endStep_) {
    case EndStep::None:
      return;
    case EndStep::IslandRises:
      if (now >= stepAt_) StartReturn();
      return;
    case EndStep::Returning: {
      if (!returned_) return;
      ProcPosChanger* const island[] = {islandProcPosChanger.Get()};  // an array: a list would allocate
      ShowHiddenBuildings(island);
      endStep_ = EndStep::ShowingBuildings;
      stepAt_ = now + static_cast<double>(delayBeforeShowPopup);
      return;
    }
    case EndStep::ShowingBuildings:
      if (now < stepAt_) return;
      endStep_ = EndStep::None;
      FinishEndRoutine();
      return;
  }
}

void Tutorial::OnDisable() {
  endStep_ = EndStep::None;
  showAfterQuietStart_ = false;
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

void TutorialCheckpoint::Get() {
  IsReached = true;
  SendAll(onReached);
  Tutorial* tutorial = tutorial_.Get() ? tutorial_.Get() : gameObject().GetComponentInParent<Tutorial>();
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
      .Field("delayBeforeShowPopup", &Tutorial::delayBeforeShowPopup)
      .Field("playerReturnPathTrans", &Tutorial::playerReturnPathTrans)
      .Field("islandProcPosChanger", &Tutorial::islandProcPosChanger)
      .Field("hideWhenTutorialChangers", &Tutorial::hideWhenTutorialChangers)
      .Field("replaceYValue", &Tutorial::replaceYValue)
      .Field("_islandVisited", &Tutorial::_islandVisited);
  vl::ComponentClass<TutorialCheckpoint>("TutorialCheckpoint")
      .Field("IsReached", &TutorialCheckpoint::IsReached)
      .Field("onReached", &TutorialCheckpoint::onReached);
  vl::ComponentClass<ArenaLocker>("ArenaLocker")
      .Field("locked", &ArenaLocker::locked)
      .Field("unlocked", &ArenaLocker::unlocked)
      .Field("_isLocked", &ArenaLocker::_isLocked);
}

}  // namespace game
