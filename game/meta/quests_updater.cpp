/*
 * Gathers unscaled frame time in Update until UpdateQuestsTime is reached, then redraws the
 * sections that are due and passes the elapsed seconds to QuestManager::Tick.
 */
#include "game/meta/quests_updater.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "game/meta/quests_config.h"

namespace game {

void QuestsUpdater::OnEnable() {
  const QuestsConfig& config = ObjectConfig::GetConfig<QuestsConfig>();
  if (!config.EnableQuests) {
    SetEnabled(false);
    return;
  }
  // The periods are read only here, so a changed config value takes effect at the next enable.
  daily_.DurationInSeconds = static_cast<uint32_t>(config.DailyQuests.RefusedTimeSeconds);
  weekly_.DurationInSeconds = static_cast<uint32_t>(config.WeeklyQuests.RefusedTimeSeconds);
  last_ = engine().time().unscaledTime;
  sinceTick_ = 0;
}

void QuestsUpdater::Update() {
  sinceTick_ += engine().time().unscaledDeltaTime;
  if (sinceTick_ < ObjectConfig::GetConfig<QuestsConfig>().UpdateQuestsTime) return;
  sinceTick_ = 0;
  UpdateQuests();
}

void QuestsUpdater::UpdateQuests() {
  const QuestsConfig& config = ObjectConfig::GetConfig<QuestsConfig>();
  RequestToResetQuests(daily_, config.DailyQuests);
  RequestToResetQuests(weekly_, config.WeeklyQuests);
  const double now = engine().time().unscaledTime;
  // Measured from last_ rather than sinceTick_, so a direct call of UpdateQuests also counts each
  // second once.
  QuestManager::Tick(static_cast<float>(std::max(now - last_, 0.0)));
  last_ = now;
  ++ticks_;
}

VL_REGISTER(QuestsUpdater) { vl::ComponentClass<QuestsUpdater>("QuestsUpdater"); }

}  // namespace game
