#pragma once
// The quests popup: a daily and a weekly section, each with the time to its next draw and a row per quest
// (its title, a bar of its progress, "Collect!" once done, its reward and the claim button). It refreshes
// whenever the quests change (each tick of the updater, a claim, a draw). QuestsButton opens it from the HUD
// and shows a mark while a quest waits to be claimed.
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "game/ground/async_mono.h"
#include "game/meta/quest_manager.h"
#include "game/meta/quests_config.h"
#include "game/presentation/popup.h"

namespace vl {
class UiButton;
class UiImage;
class UiText;
}  // namespace vl

namespace game {

class QuestProgressBar : public vl::Component {
 public:
  vl::Ref<vl::UiText> _progressText;
  std::string _progressTextFormat = "{0}/{1}";
  std::string _completedText = "Collect!";
  vl::Ref<vl::GameObject> _completed;
  vl::Ref<vl::UiImage> _filling;
  void UpdateView(int currentValue, int targetValue);

 private:
  int shownCurrent_ = -1, shownTarget_ = -1;
};

class QuestPresentor : public vl::Component {
 public:
  vl::Ref<vl::UiText> _headerText;
  vl::Ref<QuestProgressBar> _progressBar;
  vl::Ref<vl::UiText> pricePresentor;  // the reward's count
  vl::Ref<vl::UiButton> claimButton;
  void UpdateView(const QuestData& data);
  void EarnRewardButton();  // claims the quest shown when it is done
  const std::string& shownQuest() const { return shown_; }
  bool CanClaim() const;
  void OnEnable() override;

 private:
  std::string shown_;
  int shownReward_ = -1;
  bool bound_ = false;
};

class QuestsSectionHeader : public vl::Component {
 public:
  vl::Ref<vl::UiText> _time;
  std::string _sectionHeaderTextFormat = "{0}:{1}";
  void SectionUpdate(const RealTimeTimer& timer, bool isAnyQuestReceived);
  static void Format(const std::string& format, long long a, long long b, std::string& out);

 private:
  long long shownMinutes_ = -1;
};

class QuestsSection : public vl::Component {
 public:
  vl::Ref<QuestsSectionHeader> _header;
  std::vector<vl::Ref<QuestPresentor>> _questPresentors;

  void Init(std::string_view timerKey, const QuestsTypeInfo& info);
  void UpdateData();
  void RequestToResetQuests();
  void UpdateQuests();
  const std::vector<vl::Ref<QuestPresentor>>& rows() const { return _questPresentors; }
  void OnDisable() override;

 private:
  RealTimeTimer timer_{"", 0};
  const QuestsTypeInfo* info_ = nullptr;
  bool subscribed_ = false;
};

class QuestsPopup : public Popup {
 public:
  vl::Ref<QuestsSection> _dailySecton;
  vl::Ref<QuestsSection> _weeklySecton;
  vl::Ref<vl::UiButton> closeButton;
  void OnAwake() override;
};

class QuestsButton : public vl::Component {
 public:
  vl::Ref<vl::UiButton> button;
  vl::Ref<vl::GameObject> readyMark;  // shown while a quest waits to be claimed
  void Open();
  void Awake() override;
  void Update() override;
};

}  // namespace game
