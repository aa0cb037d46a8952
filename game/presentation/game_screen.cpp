/*
 * Links the flow events on the static EventManager to popups that the base screen opens by name.
 * Awake publishes the screen in Instance and holds its subscriptions in dispose_; OnDestroy gives
 * both up, so no event reaches a destroyed screen. The start event either begins the game at once
 * or puts the tutorial popup first and begins when that has closed.
 */
#include "engine/core/type_cast.h"
#include "game/presentation/game_screen.h"

#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "game/flow/game_logic.h"
#include "game/flow/level_manager.h"
#include "game/ground/events/game_flow_events.h"
#include "game/ground/sound_player.h"
#include "game/meta/tutorial.h"
#include "game/presentation/popups/win_popup.h"

namespace game {

GameScreen* GameScreen::Instance = nullptr;

void GameScreen::Awake() {
  Instance = this;
  EventManager::Add(GameFlowEvents::kOpenStartGame, MakeCallback<&GameScreen::OpenStartGamePopup>(this))
      .AddTo(dispose_);
  EventManager::Add(GameFlowEvents::kOpenLosePopup, MakeCallback<&GameScreen::OpenLosePopup>(this))
      .AddTo(dispose_);
  EventManager::Add<CurrencyReward>(GameFlowEvents::kOpenWinPopup,
                                    MakeCallback<&GameScreen::OpenWinPopup>(this))
      .AddTo(dispose_);
  EventManager::Add(GameFlowEvents::kLevelLoadFailed,
                    MakeCallback<&GameScreen::OpenLevelLoadFailedPopup>(this))
      .AddTo(dispose_);
}

void GameScreen::OnDestroy() {
  // A newer screen may have taken Instance in its own Awake already; the old one must not clear it
  // then.
  if (Instance == this) Instance = nullptr;
  dispose_.Dispose();
}

void GameScreen::Settings() {
  SoundPlayer::PlaySoundFx("Click");
  OpenPopup("SettingsPopup", false, [](Popup&) {});
}

void GameScreen::OpenStartGamePopup() {
  // Captures nothing and looks Instance up when it runs, because with the tutorial that is long
  // after this method has returned.
  auto start = [] {
    if (Instance) Instance->startPending_ = false;
    EventManager::Invoke(GameFlowEvents::kStartGame);
    if (GameLogic::Instance) GameLogic::Instance->StartGame();
  };
  if (!Tutorial::Completed() && LevelManager::IsTutorialLevelIndex(LevelManager::LevelIndex())) {
    startPending_ = true;
    OpenPopup("TutorialPopup", nullptr, start, /*skipBlackButton=*/true, /*fastOpen=*/false,
              /*skipBlackField=*/true);
    return;
  }
  start();
}

void GameScreen::OpenLosePopup() {
  OpenPopup("LosePopup", true, [](Popup&) {});
}

void GameScreen::OpenWinPopup(CurrencyReward reward) {
  OpenPopup("WinPopup", true, [reward](Popup& p) {
    // The cast gives null when the popup is not a WinPopup, and the reward is then not passed on.
    if (auto* win = vl::TypeCast<WinPopup>(&p)) win->Init(reward);
  });
}

void GameScreen::OpenLevelLoadFailedPopup() {
  // Drawn over the loading cover, so the player always has a way out.
  OpenPopup("LevelLoadFailedPopup", true, [](Popup&) {});
}

VL_REGISTER(GameScreen) { vl::ComponentClass<GameScreen>("GameScreen").Base<BaseScreen>(); }

}  // namespace game
