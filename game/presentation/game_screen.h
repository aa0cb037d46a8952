#pragma once
// GameScreen: the game scene's screen. Opens the start, win and lose popups on the bus events, and the
// level-load failure popup with a way out.
#include "game/economy/currency_reward.h"
#include "game/ground/events/event_manager.h"
#include "game/presentation/base_screen.h"

namespace game {

class GameScreen : public BaseScreen {
 public:
  static GameScreen* Instance;

  void Awake() override;
  void OnDestroy() override;

  void Settings();
  void OpenStartGamePopup();
  void OpenLosePopup();
  void OpenWinPopup(CurrencyReward reward);
  void OpenLevelLoadFailedPopup();
  // The start flow runs: the tutorial popup is up or closing, and the game starts when it has closed.
  bool IsStartPending() const { return startPending_; }

 private:
  EventDisposal dispose_;
  bool startPending_ = false;
};

}  // namespace game
