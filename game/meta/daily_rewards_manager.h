#pragma once
// DailyRewardsManager: opens the daily rewards popup ("StickyFactorPopup") after each level load once the
// player has seen it the first time (the end of the tutorial shows it and remembers that it did), and
// holds the test mode: a short reward interval in place of the daily 03:00 UTC schedule.
//
// After a level load the popup opens only while a reward is waiting: a popup with nothing to take after
// every level would only stand between the player and the game.
//
// The three reward actions are for the data to bind to day rewards through the bus (a CustomEventReward
// with the event names below).
#include <string>

#include "engine/core/component.h"
#include "game/ground/events/event_manager.h"

namespace game {

class DailyRewardsManager : public vl::Component {
 public:
  static constexpr const char* kPopupName = "StickyFactorPopup";
  static constexpr const char* kFirstPopupShowedKey = "StickyFactor_isFirstPopupShowed";  // the default
  static constexpr const char* kRareSkinEvent = "DailyReward_RareSkin";
  static constexpr const char* kShovelBalloonEvent = "DailyReward_ShovelBalloon";
  static constexpr const char* kTreasureChestEvent = "DailyReward_TreasureChest";
  static DailyRewardsManager* Instance;

  bool isCustomRewardTimeEnabled = false;  // test mode
  float customRewardTimeValue = 0.1f;      // test mode: seconds between rewards
  std::string isFirstPopupShowedKey = kFirstPopupShowedKey;

  void Awake() override;
  void OnDestroy() override;

  const std::string& IsFirstPopupShowedKey() const { return isFirstPopupShowedKey; }
  // Opens the popup when it was shown before (the stored flag is 1) or isSaveFirstPopupShow is true, and
  // then remembers that it was; a level load (false) opens it only while a reward waits. Never twice at once.
  void ShowDayRewardPopup(bool isSaveFirstPopupShow);
  bool GetIsCustomRewardTimeEnabled() const { return isCustomRewardTimeEnabled; }

  void UnlockRareSkin();       // the vehicle's rare second skin, for good
  void UnlockShovelBalloon();  // the vehicle's balloons, for good
  void UnlockTreasureChest();  // the level's chest spawn zone brings its chest; a warning without one

  int opened() const { return opened_; }

 private:
  EventDisposal dispose_;
  bool popupOpen_ = false;
  int opened_ = 0;
};

}  // namespace game
