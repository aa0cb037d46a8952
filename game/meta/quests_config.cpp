/*
 * Looks up quests by name, brings authored values into range and registers the configuration's
 * types. CheckValues relies on Find to keep only pool names that lead to a quest, so a later draw
 * picks from names that resolve. The registration ties each enum value and field to a name, and
 * the smaller records come before QuestsConfig, which is built from them.
 */
#include "game/meta/quests_config.h"

#include <fmt/format.h>

#include <utility>

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "game/economy/currency.h"
#include "game/ground/config_check.h"

namespace game {

// A plain scan: with two quests of one name the first wins. The pointer leads into Quests and
// holds until that vector changes.
const Quest* QuestsConfig::Find(std::string_view name) const {
  for (const Quest& q : Quests)
    if (q.Name == name) return &q;
  return nullptr;
}

void QuestsConfig::CheckValues(ConfigCheck& check) {
  check.Clamp("UpdateQuestsTime", UpdateQuestsTime, 0.1f, 60.0f);
  // Pointers, so that the clamps and the erase below work on the config's own sections, not on
  // copies.
  const std::pair<QuestsTypeInfo*, const char*> sections[] = {{&DailyQuests, "DailyQuests"}, {&WeeklyQuests, "WeeklyQuests"}};
  for (const auto& [info, label] : sections) {
    // The lower limit of 60 seconds keeps a section from being redrawn at every update, and no
    // negative value is left for the updater's cast to unsigned.
    check.Clamp(fmt::format("{}.RefusedTimeSeconds", label), info->RefusedTimeSeconds, 60, 366 * 86400);
    check.Clamp(fmt::format("{}.AddedQuestCount", label), info->AddedQuestCount, 0, 20);
    std::erase_if(info->Quests, [&](const std::string& name) {
      if (Find(name)) return false;
      vl::LogError(fmt::format("QuestsConfig: {}: no quest named '{}'; left out of the pool", label, name));
      return true;
    });
    if (info->Quests.empty()) vl::LogWarning(fmt::format("QuestsConfig: {}: the pool is empty", label));
  }
  // A quest without a variable is reported but stays in the list, unlike a pool name without a
  // quest, which is removed above. Seconds is clamped for every kind of life time, and 0 is
  // allowed.
  for (size_t i = 0; i < Quests.size(); ++i) {
    Quest& q = Quests[i];
    if (q.AttachedVariable.Key.empty())
      vl::LogError(fmt::format("QuestsConfig: Quests[{}] '{}': no AttachedVariable; it can never progress", i,
                               q.Name));
    check.Clamp(fmt::format("Quests[{}].LifeTime.Seconds", i), q.LifeTime.Seconds, 0, 366 * 86400);
  }
}

VL_REGISTER(QuestsConfig) {
  vl::RegisterEnum<QuestCompletionType>(
      "QuestCompletionType", {{"MaxScore", QuestCompletionType::MaxScore}, {"GetScore", QuestCompletionType::GetScore}});
  vl::RegisterEnum<QuestLifeTimeType>("QuestLifeTimeType", {{"Infinity", QuestLifeTimeType::Infinity},
                                                            {"RealTime", QuestLifeTimeType::RealTime},
                                                            {"InGameTime", QuestLifeTimeType::InGameTime}});
  vl::Record<QuestCompletion>("QuestCompletion")
      .Field("type", &QuestCompletion::type)
      .Field("_targetScore", &QuestCompletion::_targetScore)
      .Field("_isAttachedToStartScore", &QuestCompletion::_isAttachedToStartScore)
      .Field("IsPositiveOrNegative", &QuestCompletion::IsPositiveOrNegative);
  vl::Record<QuestLifeTime>("QuestLifeTime")
      .Field("type", &QuestLifeTime::type)
      .Field("Seconds", &QuestLifeTime::Seconds);
  vl::Record<TrackingVariable>("TrackingVariable").Field("Key", &TrackingVariable::Key);
  vl::Record<Quest>("Quest")
      .Field("Name", &Quest::Name)
      .Field("HeaderName", &Quest::HeaderName)
      .Field("Description", &Quest::Description)
      .Field("CompletionType", &Quest::CompletionType)
      .Field("AttachedVariable", &Quest::AttachedVariable)
      .Field("Reward", &Quest::Reward)
      .Field("LifeTime", &Quest::LifeTime);
  vl::Record<QuestsTypeInfo>("QuestsTypeInfo")
      .Field("Quests", &QuestsTypeInfo::Quests)
      .Field("RefusedTimeSeconds", &QuestsTypeInfo::RefusedTimeSeconds)
      .Field("AddedQuestCount", &QuestsTypeInfo::AddedQuestCount);
  vl::Record<QuestsConfig>("QuestsConfig")
      .Base<ObjectConfig>()
      .Field("EnableQuests", &QuestsConfig::EnableQuests)
      .Field("DailyQuests", &QuestsConfig::DailyQuests)
      .Field("WeeklyQuests", &QuestsConfig::WeeklyQuests)
      .Field("UpdateQuestsTime", &QuestsConfig::UpdateQuestsTime)
      .Field("Quests", &QuestsConfig::Quests);
}

}  // namespace game
