#pragma once
// DailyRewardsManager: offers the day's reward popup after a level has loaded. The rewards themselves come
// with the daily rewards feature; until then the manager only counts the offers it was asked to make.
#include "engine/core/component.h"

namespace game {

class DailyRewardsManager : public vl::Component {
 public:
  static DailyRewardsManager* Instance;
  void Awake() override { Instance = this; }
  void OnDestroy() override {
    if (Instance == this) Instance = nullptr;
  }
  // force: show even when the first popup was shown already.
  void ShowDayRewardPopup(bool force) { ++offers_; }
  int offers() const { return offers_; }

 private:
  int offers_ = 0;
};

}  // namespace game
