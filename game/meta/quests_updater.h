#pragma once
// QuestsUpdater: on the game scene's "Quests Updater" object, about once a second (UpdateQuestsTime of play)
// it redraws a section whose period has run out and ticks the quests with the real seconds since its last
// tick, counted from when it was enabled (not from the start of the process). Off when quests are
// disabled in QuestsConfig.
#include "engine/core/component.h"
#include "game/meta/quest_manager.h"

namespace game {

class QuestsUpdater : public vl::Component {
 public:
  static constexpr std::string_view kDailyTimerKey = "Meta.QuestsRefushTime.Daily";
  static constexpr std::string_view kWeeklyTimerKey = "Meta.QuestsRefushTime.Weekly";

  void OnEnable() override;
  void Update() override;
  void UpdateQuests();  // one tick now
  int ticks() const { return ticks_; }

 private:
  RealTimeTimer daily_{std::string(kDailyTimerKey), 86400};
  RealTimeTimer weekly_{std::string(kWeeklyTimerKey), 86400};
  double last_ = 0;      // unscaled seconds at the last tick
  double sinceTick_ = 0;  // unscaled seconds since it
  int ticks_ = 0;
};

}  // namespace game
