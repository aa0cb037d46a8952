#pragma once
// StickyFactorPopup: the daily rewards popup. A row of day views (earned, waiting, locked), and one button:
// "collect!" on yellow while today's reward waits, which grants it, and "close" on white otherwise.
// DailyRewardView: one day of the row.
#include <glm/vec4.hpp>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_text.h"
#include "game/presentation/popup.h"

namespace game {

class Product;

class DailyRewardView : public vl::Component {
 public:
  vl::Ref<vl::UiText> _dayText;
  std::string _dayTextFormat = "day {0}";
  vl::Ref<vl::UiText> _header;  // what the day gives
  vl::Ref<vl::GameObject> earnedBlock, lockedBlock, readyToEarnBlock, checkObj;

  void UpdateView(const Product* reward, int dayIndex, bool isEarned, bool isCanBeEarned);
  bool isEarned() const { return isEarned_; }
  const Product* reward() const { return reward_; }

 private:
  bool isEarned_ = false;
  const Product* reward_ = nullptr;
};

class StickyFactorPopup : public Popup {
 public:
  std::vector<vl::Ref<DailyRewardView>> _dailyRewardViews;  // one per day, in day order
  vl::Ref<vl::UiButton> _collectButton;
  vl::Ref<vl::UiText> _timerText;  // when the next reward comes, while none waits
  glm::vec4 _canCollectColor{1.0f, 0.9215686f, 0.01568627f, 1.0f};
  glm::vec4 _collectedColor{1.0f};
  glm::vec4 _canCollectLabelColor{0.35f, 0.23f, 0.07f, 1.0f};
  glm::vec4 _collectedLabelColor{0.35f, 0.23f, 0.07f, 1.0f};
  std::string _canCollectText = "collect!";
  std::string _collectedText = "close";

  bool Reusable() const override { return true; }
  void OnAwake() override;
  void OnStart() override;
  void OnEnable() override;
  void UpdateViews();
  void UpdateButton();
  bool EarnReward();  // true when today's reward was granted
  void CollectButton();
  void Close() override;

 private:
  void EnableVehicle();
};

}  // namespace game
