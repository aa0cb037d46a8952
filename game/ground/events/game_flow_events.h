#pragma once
// The game flow's events: what GameLogic, the level generator, the snapshot system and the flow's popups
// announce to each other and to the rest of the game. They sit here, beside the bus, because listeners in
// every library below the flow controller need them.
//
//   EventManager::Add(GameFlowEvents::kEndGame,
//   MakeCallback<&InGameEarnedCurrency::OnEndGame>(this)).AddTo(bag_);
//   EventManager::Invoke(GameFlowEvents::kStartGame);
#include "game/ground/events/event_key.h"

namespace game {

struct GameFlowEvents {
  GameFlowEvents() = delete;

  // Preparing a game (GameLogic), in this order.
  static constexpr EventKey kClear{"Clear"};  // also the level generator, once a built level has started
  static constexpr EventKey kPrepareLevel{"PrepareLevel"};    // LevelDataBase*: the level about to be played
  static constexpr EventKey kPreparePlayer{"PreparePlayer"};  // LevelDataBase*: the same
  static constexpr EventKey kPrepareGame{"PrepareGame"};

  // Starting and ending a game.
  static constexpr EventKey kOpenStartGame{
      "OpenStartGame"};                               // GameLogic: the game screen runs its start flow
  static constexpr EventKey kStartGame{"StartGame"};  // GameLogic and the game screen's start flow
  static constexpr EventKey kEndGame{"EndGame"};      // GameLogic: on win, on fail and on next level
  static constexpr EventKey kOnWin{"OnWin"};
  static constexpr EventKey kOnFail{"OnFail"};
  static constexpr EventKey kOpenWinPopup{"OpenWinPopup"};  // CurrencyReward: what this level earned
  static constexpr EventKey kOpenLosePopup{"OpenLosePopup"};

  // Asked of GameLogic.
  static constexpr EventKey kWin{"Win"};              // designer-configured senders
  static constexpr EventKey kFail{"Fail"};            // designer-configured senders
  static constexpr EventKey kNextLevel{"NextLevel"};  // the win popup; the level progress saver listens too
  static constexpr EventKey kRestart{"Restart"};      // the result popups; GameLogic's next level, last
  static constexpr EventKey kPause{"Pause"};          // the tutorial popup: toggles the pause

  // Loading a level.
  static constexpr EventKey kLevelLoadFailed{
      "Level_Load_Failed"};                              // the level generator: the template failed
  static constexpr EventKey kHideLoader{"Hide_Loader"};  // the snapshot restored (or failed) and replayed
  static constexpr EventKey kLevelPrepared{"Level_Prepared"};  // right after kHideLoader
};

}  // namespace game
