/*
 * Turns the buttons and timers of the flow popups into game actions: pause and home go through
 * GameLogic, restart and next level go out as bus events, and a failed load is retried through
 * LevelManager or ends the program. Buttons are wired once in OnAwake, since a kept popup reopens
 * without a new Awake; what differs between openings is set in OnStart, OnReuse or Init. The win
 * and lose popups can also leave by themselves, through a routine whose id sits in exitRoutine_.
 */
#include "game/presentation/popups/flow_popups.h"

#include "engine/app/application.h"
#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "game/economy/coins.h"
#include "game/economy/currency.h"
#include "game/economy/currency_assets.h"
#include "game/flow/game_events_holder.h"
#include "game/flow/game_logic.h"
#include "game/flow/level_generator.h"
#include "game/flow/level_manager.h"
#include "game/ground/events/event_manager.h"
#include "game/ground/events/game_flow_events.h"
#include "game/ground/player_stats.h"
#include "game/ground/sound_player.h"
#include "game/presentation/game_screen.h"
#include "game/toolkit/prefs.h"
#include "game/toolkit/text_number.h"

namespace game {
namespace {

// Counts real time, so it also runs out while game time stands still. The action is taken by
// value: the coroutine keeps its own copy across the wait, where a reference to the caller's
// temporary lambda would dangle.
vl::Routine AfterRealSeconds(double seconds, std::function<void()> action) {
  co_await vl::SecondsRealtime(seconds);
  action();
}

void Wire(const vl::Ref<vl::UiButton>& button, std::function<void()> action) {
  if (button) button->onClick.AddListener(std::move(action));
}

}  // namespace

void PausePopup::OnAwake() {
  Wire(resumeButton, [this] { Resume(); });
  Wire(homeButton, [this] { Home(); });
  Wire(settingsButton, [this] { OpenSettings(); });
}

void PausePopup::OpenSettings() {
  // While this popup fades out its buttons can still be clicked; settings must not open over a
  // popup that is leaving.
  if (isClosed()) return;
  if (GameScreen::Instance) GameScreen::Instance->Settings();
}

void PausePopup::OnStart() {
  SoundPlayer::PlaySoundFx("Click");
  if (GameLogic* logic = GameLogic::Instance; logic && logic->Events) {
    // Assigned even when empty, which wipes the reason a kept popup showed last time. It is then
    // cleared at the source, or the next pause by button, which sets no reason, would show the old
    // one.
    if (reasonText) reasonText->text = logic->Events->PauseReason;
    logic->Events->PauseReason.clear();
  }
  // The coins the HUD counts: the coin currency (the old text counter is no longer earned into).
  if (!CoinsC) return;
  const Currency* coins = CurrencyAssets::Find("Coins");
  // The old counter stands in only when the "Coins" currency is not found; a currency holding 0
  // shows 0.
  CoinsC->text = FormatTextNumber(static_cast<int64_t>(coins ? coins->Count() : Coins::CoinsCount()));
}

void PausePopup::Resume() {
  SoundPlayer::PlaySoundFx("Click");
  // Only a pause is left: toggling an already cleared flag would pause again and open a new popup.
  GameLogic* logic = GameLogic::Instance;
  if (logic && logic->Events && logic->Events->IsPaused) logic->SetPause();
  Close();
}

void PausePopup::Home() {
  SoundPlayer::PlaySoundFx("Click");
  if (GameLogic::Instance) GameLogic::Instance->Restart();
  Close();
}

void TutorialPopup::Update() {
  // Polled each frame, so a press during the fade in counts too and closes the popup early.
  vl::Input* input = engine().Get<vl::Input>();
  // A click, a key or the controller's A: whatever a player reaches for first.
  if (input && (input->MouseDown() || input->AnyKeyDown() || input->Down("Submit")) && !isClosed()) Close();
}

void TutorialPopup::Pause() { EventManager::Invoke(GameFlowEvents::kPause); }
void TutorialPopup::Unpause() { EventManager::Invoke(GameFlowEvents::kPause); }

void WinPopup::OnAwake() {
  Wire(nextButton, [this] { NextLevel(); });
  Wire(restartButton, [this] { RestartLevel(); });
}

// Runs before the opener's call, so Init fills in a blank popup. The old timer ended with the last
// closing, and its id must not be handed to StopRoutine later.
void WinPopup::OnReuse() {
  reward_ = {};
  exitRoutine_ = 0;
  if (_cointsCount) _cointsCount->text.clear();
}

void WinPopup::Init(CurrencyReward reward) {
  reward_ = std::move(reward);
  if (_cointsCount) _cointsCount->text = GainText(std::to_string(reward_.Count));
  // The timer starts with the reward rather than in OnStart, so a win popup that never gets Init
  // has no automatic exit.
  if (_needExitTime) exitRoutine_ = StartRoutine(AfterRealSeconds(_exitTime, [this] { NextLevel(); }));
}

void WinPopup::RestartLevel() {
  SoundPlayer::PlaySoundFx("Click");
  EventManager::Invoke(GameFlowEvents::kRestart);
  Close();
}

void WinPopup::NextLevel() {
  // Reached by the button or by the timer. A click before _exitTime has passed cancels the timer,
  // so it cannot advance the level number again; id 0 means that no timer is set.
  if (exitRoutine_) StopRoutine(exitRoutine_);
  exitRoutine_ = 0;
  // The number is raised before kNextLevel goes out, so listeners to that event already read the
  // new one.
  GlobalParameters::SetDoubleLevelNumber(GlobalParameters::DoubleLevelNumber() + 1);
  SoundPlayer::PlaySoundFx("Click");
  Close();
  EventManager::Invoke(GameFlowEvents::kNextLevel);
}

void LosePopup::OnAwake() {
  Wire(restartButton, [this] { RestartLevel(); });
}

void LosePopup::OnStart() {
  // Started at each opening, kept popups included. Closing stops the popup's routines, so a timer
  // does not run on into the next opening.
  if (_needExitTime) exitRoutine_ = StartRoutine(AfterRealSeconds(_exitTime, [this] { RestartLevel(); }));
}

void LosePopup::RestartLevel() {
  // As in the win popup, a click cancels the timed restart, so one loss does not raise kRestart
  // twice.
  if (exitRoutine_) StopRoutine(exitRoutine_);
  exitRoutine_ = 0;
  SoundPlayer::PlaySoundFx("Click");
  EventManager::Invoke(GameFlowEvents::kRestart);
  Close();
}

void LevelLoadFailedPopup::OnAwake() {
  Wire(retryButton, [this] { Retry(); });
  Wire(quitButton, [this] { Quit(); });
}

void LevelLoadFailedPopup::Retry() {
  Close();
  LevelManager::Restart();
}

void LevelLoadFailedPopup::Quit() {
  // Leaving because the level cannot be built is a failed run, and its reason names the file.
  auto* generator = scene().FindObjectOfType<SimpleLevelGenerator>(true);
  // Without a generator in the scene the failure is still reported, with the fixed text alone.
  const std::string error = generator ? generator->lastLoadError() : std::string();
  if (auto* app = engine().Get<vl::Application>()) app->Fail("Level Load Failed! " + error);
  engine().RequestQuit();
}

VL_REGISTER(FlowPopups) {
  vl::ComponentClass<PausePopup>("PausePopup")
      .Base<Popup>()
      .Field("CoinsC", &PausePopup::CoinsC)
      .Field("reasonText", &PausePopup::reasonText)
      .Field("resumeButton", &PausePopup::resumeButton)
      .Field("homeButton", &PausePopup::homeButton)
      .Field("settingsButton", &PausePopup::settingsButton);
  vl::ComponentClass<TutorialPopup>("TutorialPopup").Base<Popup>();
  vl::ComponentClass<WinPopup>("WinPopup")
      .Base<Popup>()
      .Field("_needExitTime", &WinPopup::_needExitTime)
      .Field("_exitTime", &WinPopup::_exitTime)
      .Field("_cointsCount", &WinPopup::_cointsCount)
      .Field("nextButton", &WinPopup::nextButton)
      .Field("restartButton", &WinPopup::restartButton);
  vl::ComponentClass<LosePopup>("LosePopup")
      .Base<Popup>()
      .Field("_needExitTime", &LosePopup::_needExitTime)
      .Field("_exitTime", &LosePopup::_exitTime)
      .Field("restartButton", &LosePopup::restartButton);
  vl::ComponentClass<LevelLoadFailedPopup>("LevelLoadFailedPopup")
      .Base<Popup>()
      .Field("retryButton", &LevelLoadFailedPopup::retryButton)
      .Field("quitButton", &LevelLoadFailedPopup::quitButton);
}

}  // namespace game
