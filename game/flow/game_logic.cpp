/*
 * Carries a game from preparation through start and end to the next level. Bus events subscribed
 * in Awake trigger wins, fails, pauses, restarts and level changes. PrepareGame announces the
 * level and has LevelManager build it; a win or fail ends the game and opens its popup after a
 * delay. NextLevel saves, advances the level indices and raises kRestart, which leads through
 * Restart back to PrepareGame. Starts, ends, wins and fails are told both on the bus and through
 * the slots of the Events holder.
 */
#include "game/flow/game_logic.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/time/wall_clock.h"
#include "game/digging/resource_manager.h"
#include "game/economy/in_game_earned_currency.h"
#include "game/flow/game_events_holder.h"
#include "game/flow/game_state_handler.h"
#include "game/flow/level_manager.h"
#include "game/flow/level_progress_saver.h"
#include "game/flow/loader_canvas.h"
#include "game/ground/popup_host.h"
#include "game/ground/configs.h"
#include "game/ground/events/game_flow_events.h"
#include "game/ground/player_stats.h"
#include "game/ground/saveable_mono.h"
#include "game/ground/sound_player.h"
#include "game/persistence/saving_system.h"
#include "game/services/publisher_services.h"
#include "game/services/variable_tracker.h"
#include "game/upgrades/unlock_handler.h"

namespace game {

GameLogic* GameLogic::Instance = nullptr;

void GameLogic::Awake() {
  Instance = this;
  engine().Provide<ISnapshotLevels>(this);
  startTime_ = engine().wallClock().LocalNow();
  Events = gameObject().GetComponentInChildren<GameEventsHolder>(true);
  earned = gameObject().GetComponentInChildren<InGameEarnedCurrency>(true);
  // Only logged: the uses of Events below test for null, so without a holder the bus events still
  // go out, but pausing does nothing.
  if (!Events) vl::LogError("GameLogic: no GameEventsHolder among its children");
  EventManager::Add(GameFlowEvents::kNextLevel, MakeCallback<&GameLogic::NextLevel>(this)).AddTo(disp_);
  EventManager::Add(GameFlowEvents::kRestart, MakeCallback<&GameLogic::Restart>(this)).AddTo(disp_);
  EventManager::Add(GameFlowEvents::kWin, MakeCallback<&GameLogic::LevelWin>(this)).AddTo(disp_);
  EventManager::Add(GameFlowEvents::kFail, MakeCallback<&GameLogic::LevelFail>(this)).AddTo(disp_);
  EventManager::Add(GameFlowEvents::kPause, MakeCallback<&GameLogic::SetPause>(this)).AddTo(disp_);
}

void GameLogic::Start() { PrepareGame(); }

bool GameLogic::LevelChangedSinceRestore() const {
  // PreviousLevelIndex starts at -1 and level indices start at 0, so this is true until the first
  // MarkLevelRestored.
  return PreviousLevelIndex != LevelManager::CurrentLevelIndex;
}

void GameLogic::MarkLevelRestored() { PreviousLevelIndex = LevelManager::CurrentLevelIndex; }

void GameLogic::OnDestroy() {
  // Cleared only while they still name this object, so a controller created later keeps its
  // registration.
  if (Instance == this) Instance = nullptr;
  if (engine().Get<ISnapshotLevels>() == this) engine().Provide<ISnapshotLevels>(nullptr);
  // The bus callbacks point at this object, so the subscriptions must end with it.
  disp_.Dispose();
}

void GameLogic::PrepareGame() {
  ++preparations_;
  EventManager::Invoke(GameFlowEvents::kClear);
  // CurrentLevelData is still the level last handed to the generators, because
  // LevelManager::Restart chooses the new one further down; it is null before the first build.
  EventManager::Invoke<LevelDataBase*>(GameFlowEvents::kPrepareLevel, LevelManager::CurrentLevelData);
  EventManager::Invoke<LevelDataBase*>(GameFlowEvents::kPreparePlayer, LevelManager::CurrentLevelData);
  EventManager::Invoke(GameFlowEvents::kPrepareGame);
  ResourceManager::Clear();
  LevelManager::Restart();
  // LevelManager::Restart only starts the build, which goes on in a routine, so Preparing
  // callbacks can't count on the new level being there.
  if (Events) Events->OnPreparing();
}

void GameLogic::StartGame() {
  // Both counts rise before any start event, so listeners already read the new values: on a third
  // try at a level they see an attempt count of 3.
  PlayerStats::SetPlaysCount(PlayerStats::PlaysCount() + 1);
  GlobalParameters::SetAttemptCount(LevelManager::CurrentLevelIndex,
                                    GlobalParameters::AttemptCount(LevelManager::CurrentLevelIndex) + 1);
  UnlockHandler::Instance().TryUpdateUnlocks();
  if (Events) {
    // Cleared before OnGameStarted, so that callbacks in the Started slot find IsPlaying() true
    // even if the last game was left paused.
    Events->IsPaused = false;
    Events->OnGameStarted();
  }
  vl::Log("CallStartGameEvents");
  EventManager::Invoke(GameFlowEvents::kStartGame);
}

void GameLogic::PreStartGame() { EventManager::Invoke(GameFlowEvents::kOpenStartGame); }

void GameLogic::SetPause() {
  if (!Events) return;
  Events->IsPaused = !Events->IsPaused;
  IPopupHost* screen = Events->IsPaused ? FindPopupHost(scene()) : nullptr;
  // However the popup goes (its resume button, a tap on the darkened background), the pause ends with it:
  // a flag left set would make the next pause press resume a game nobody sees paused.
  if (screen)
    screen->OpenShortPopup("PausePopup", /*skipBlackButton=*/false, {}, [] {
      if (Instance && Instance->Events) Instance->Events->IsPaused = false;
    });
}

// The callback given to the popup calls this method again: the flag goes from true back to false,
// and with it false no second popup opens. It goes through Instance, so it does nothing once the
// controller is destroyed.
void GameLogic::SetPauseSettings() {
  if (!Events) return;
  Events->IsPaused = !Events->IsPaused;
  if (IPopupHost* screen = Events->IsPaused ? FindPopupHost(scene()) : nullptr)
    screen->OpenFullPopup(
        "SettingsPopup", {},
        [] {
          if (Instance) Instance->SetPauseSettings();
        },
        false);
}

void GameLogic::CallEndGameEvents() {
  // The bus comes first here, so GameStateHandler has already cleared its IsStarted when the Ended
  // callbacks run.
  EventManager::Invoke(GameFlowEvents::kEndGame);
  if (Events) Events->OnGameEnded();
}

void GameLogic::CallLevelWinEvents() {
  if (Events) Events->OnWin();
  EventManager::Invoke(GameFlowEvents::kOnWin);
  if (auto* p = PublisherServices::Instance())
    p->ReportGameFinished(true, static_cast<float>(CalculateTime()));
}

void GameLogic::CallLevelFailEvents() {
  if (Events) Events->OnFail();
  EventManager::Invoke(GameFlowEvents::kOnFail);
  if (auto* p = PublisherServices::Instance())
    p->ReportGameFinished(false, static_cast<float>(CalculateTime()));
}

void GameLogic::LevelWin() {
  // Lets one result through per game: CallEndGameEvents below clears this flag, so a second win,
  // or a fail just after a win, returns here and opens no further popup.
  if (!GameStateHandler::Instance || !GameStateHandler::Instance->IsStarted) return;
  UnlockHandler::Instance().ProceedUnlocks();
  // The level's reward is taken now: "EndGame" resets the earned tally before the delayed popup opens.
  const CurrencyReward reward = earned ? earned->Reward() : CurrencyReward{};
  CallEndGameEvents();
  CallLevelWinEvents();
  InvokeAtTime(ConfigHandler::Game().Delays.AfterWin, [reward] {
    SoundPlayer::PlaySoundFx("Win");
    EventManager::Invoke<CurrencyReward>(GameFlowEvents::kOpenWinPopup, reward);
  });
}

void GameLogic::LevelFail() {
  if (!GameStateHandler::Instance || !GameStateHandler::Instance->IsStarted) return;
  CallEndGameEvents();
  CallLevelFailEvents();
  InvokeAtTime(ConfigHandler::Game().Delays.AfterLose, [] {
    SoundPlayer::PlaySoundFx("Lose");
    EventManager::Invoke(GameFlowEvents::kOpenLosePopup);
  });
}

void GameLogic::NextLevel() {
  CallEndGameEvents();
  CallLevelWinEvents();
  if (LoaderCanvas::Instance) LoaderCanvas::Instance->ShowInner();
  std::vector<SaveableMono*> saveables;
  scene().FindObjectsOfType(saveables, true);
  vl::Log(std::to_string(saveables.size()) + " saveableMonos length");
  for (SaveableMono* s : saveables) s->Save();
  PlayerStats::AddWinsInCount(1);
  vl::Log("Wins count : " + std::to_string(PlayerStats::GetWinsCount()));
  if (auto* p = PublisherServices::Instance()) p->ReportGameStarted(PlayerStats::GetWinsCount());
  LevelProgressSaver::Clear();
  SavingSystem::Clear();
  VariableTracker::AddValue("level passed", 1);
  // Must come before kRestart: LevelManager::Restart reads the stored indices, and with the old
  // ones it would build the finished level again.
  LevelManager::UnlockNextLevel();
  EventManager::Invoke(GameFlowEvents::kRestart);
}

void GameLogic::Restart() {
  // A restart before the staged start is done is logged and still carried out.
  if (!GetIsReadyToUpdate()) vl::Log("Restart async error");
  LevelProgressSaver::Save();
  std::vector<SaveableMono*> saveables;
  scene().FindObjectsOfType(saveables, true);
  // Saved first, as next level does: loading what was saved last would throw away what changed since.
  for (SaveableMono* s : saveables) s->Save();
  for (SaveableMono* s : saveables) s->Load();
  PrepareGame();
}

int GameLogic::CalculateTime() const {
  const vl::DateTicks now = const_cast<GameLogic*>(this)->engine().wallClock().LocalNow();
  // Integer division drops the fraction, so 12.9 seconds give 12. The count runs from Awake, not
  // from StartGame, and so includes waiting, pauses and earlier levels played under this
  // controller.
  return static_cast<int>((now - startTime_) / vl::kTicksPerSecond);
}

VL_REGISTER(GameLogic) { vl::ComponentClass<GameLogic>("GameLogic").Base<ExtendedMono>(); }

}  // namespace game
