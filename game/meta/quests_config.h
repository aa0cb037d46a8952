#pragma once
// QuestsConfig: the quests and the two sections they are drawn into. Each section (daily, weekly) holds
// AddedQuestCount quests drawn at random from its pool, all replaced by a new draw once its period of
// RefusedTimeSeconds real seconds has run out.
#include <string>
#include <string_view>
#include <vector>

#include "game/ground/object_config.h"
#include "game/meta/quest.h"

namespace game {

struct QuestsTypeInfo {
  std::vector<std::string> Quests;  // the pool, by quest name
  int RefusedTimeSeconds = 86400;   // the period, seconds of wall-clock time
  int AddedQuestCount = 0;          // quests per draw
};

class QuestsConfig : public ObjectConfig {
 public:
  bool EnableQuests = true;
  QuestsTypeInfo DailyQuests;
  QuestsTypeInfo WeeklyQuests;
  float UpdateQuestsTime = 0.9f;  // seconds between ticks of the quests
  std::vector<Quest> Quests;      // every quest a pool may name

  const Quest* Find(std::string_view name) const;  // nullptr when none has the name
  // Pool names without a quest are reported and dropped; periods and counts are clamped.
  void CheckValues(ConfigCheck& check) override;
};

}  // namespace game
