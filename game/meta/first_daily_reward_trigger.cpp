/*
 * Removes the marker object in one of two ways: at creation when the stored first-popup flag is 1,
 * or later when an object tagged Player enters its trigger volume.
 */
#include "game/meta/first_daily_reward_trigger.h"

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "game/meta/daily_rewards_manager.h"
#include "game/toolkit/prefs.h"

namespace game {

void FirstDailyRewardTrigger::Awake() {
  const DailyRewardsManager* manager = DailyRewardsManager::Instance;
  // With no manager awake yet, the default key stands in for the one set in its data.
  const std::string_view key =
      manager ? std::string_view(manager->IsFirstPopupShowedKey()) : DailyRewardsManager::kFirstPopupShowedKey;
  if (Prefs().GetInt(key, 0) == 1) scene().Destroy(gameObject());
}

void FirstDailyRewardTrigger::OnTriggerEnter(vl::Collider& other) {
  if (other.gameObject().CompareTag("Player")) scene().Destroy(gameObject());
}

VL_REGISTER(FirstDailyRewardTrigger) { vl::ComponentClass<FirstDailyRewardTrigger>("FirstDailyRewardTrigger"); }

}  // namespace game
