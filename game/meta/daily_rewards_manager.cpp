/*
 * Defines the shared Instance pointer, null until a manager awakes, and registers the component.
 */
#include "game/meta/daily_rewards_manager.h"

#include "engine/core/registry.h"

namespace game {

DailyRewardsManager* DailyRewardsManager::Instance = nullptr;

VL_REGISTER(DailyRewardsManager) { vl::ComponentClass<DailyRewardsManager>("DailyRewardsManager"); }

}  // namespace game
