/*
 * Joins the meta progression to a run at its start, its quit and its report. At the start the
 * configured keys and those of the quests form one list, which the variable tracker preloads; at
 * quit the tracker's unsaved values and the quests are stored. The report reads the same tracker
 * and quests back, with the claim counters beside them, and gives each quest the draw time of its
 * section.
 */
#include "game/composition/meta_report.h"

#include <fmt/format.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "engine/app/report.h"
#include "engine/core/log.h"
#include "engine/time/wall_clock.h"
#include "game/meta/chest_with_gold.h"
#include "game/meta/collection_item_piece.h"
#include "game/meta/collection_museum.h"
#include "game/meta/quest_manager.h"
#include "game/meta/quests_config.h"
#include "game/meta/quests_updater.h"
#include "game/services/analytics_config.h"
#include "game/services/variable_tracker.h"

namespace game {

void StartVariableTracking() {
  const AnalyticsConfig& config = ObjectConfig::GetConfig<AnalyticsConfig>();
  VariableTracker::Configure(config.EnableVariableTracking, config.IsAutoSave());
  // The views borrow the configs' own strings, so both configs must stay unchanged until Preload
  // returns.
  std::vector<std::string_view> keys(config.PreloadedVariables.begin(), config.PreloadedVariables.end());
  // A quest on a variable nothing feeds can never finish: said once, and its variable is bound all the same.
  for (const Quest& quest : ObjectConfig::GetConfig<QuestsConfig>().Quests) {
    const std::string& key = quest.AttachedVariable.Key;
    // The search also meets keys added below: two quests on one unfed key give one warning and one
    // entry. A quest without a key is skipped.
    if (key.empty() || std::find(keys.begin(), keys.end(), key) != keys.end()) continue;
    vl::LogWarning(fmt::format("QuestsConfig: quest '{}' tracks '{}', which the game does not feed", quest.Name, key));
    keys.push_back(key);
  }
  VariableTracker::Preload(keys);
}

void SaveMetaState() {
  VariableTracker::SaveAllDirty();
  QuestManager::SaveQuestsData();
}

namespace {
// When a section's quests were drawn: the start of its period, in UTC seconds; 0 before any draw.
double DrawnAt(std::string_view timerKey) {
  RealTimeTimer timer{std::string(timerKey), 0};
  if (!SaveSystem::HasKey(timerKey)) return 0.0;
  timer.IsTimeOut();  // reads the stored start
  // The epoch is subtracted in ticks, before the division, so the result keeps fractions: a start
  // 2.5 * kTicksPerSecond past it gives 2.5.
  return static_cast<double>(timer.StartTicks() - vl::kUnixEpochTicks) / static_cast<double>(vl::kTicksPerSecond);
}
}  // namespace

void WriteMetaReport(vl::Report& report) {
  report.Set("chestsOpened", ChestWithGold::openedCount());
  report.Set("piecesPicked", CollectionItemPiece::pickedCount());
  report.Set("collectionsClaimed", CollectionClaimer::claimedCount());
  report.Set("questsClaimed", QuestManager::claimedCount());
  const QuestsConfig& config = ObjectConfig::GetConfig<QuestsConfig>();
  const double dailyAt = DrawnAt(QuestsUpdater::kDailyTimerKey);
  const double weeklyAt = DrawnAt(QuestsUpdater::kWeeklyTimerKey);
  vl::ReportArray& quests = report.Array("quests");
  for (const QuestData& q : QuestManager::QuestsData()) {
    // Whatever is not in the daily pool counts as weekly and takes the weekly draw time, even a
    // name found in neither pool.
    const bool daily = PoolHas(config.DailyQuests, q.ScriptableName);
    vl::Report& entry = quests.AddObject();
    entry.Set("name", q.ScriptableName);
    entry.Set("section", daily ? "daily" : "weekly");
    // Progress beyond the goal, say 1.4, is reported as 1.0.
    entry.Set("progress", std::clamp(q.Progress(), 0.0f, 1.0f));
    entry.Set("drawnAt", daily ? dailyAt : weeklyAt);
  }
  vl::Report& tracked = report.Object("tracked");
  for (const auto& [key, data] : VariableTracker::Datas()) {
    vl::Report& v = tracked.Object(key);
    v.Set("current", data.CurrentValue());
    v.Set("max", data.MaxValue());
    v.Set("added", data.AddValue());
    v.Set("reduced", data.ReducedValue());
  }
}

}  // namespace game
