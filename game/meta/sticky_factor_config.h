#pragma once
// StickyFactorConfig: the daily rewards' row. Rewards is a shop item whose products are the day rewards in
// day order (a day reward is a product with a "Free" price); its bought count, stored under
// "shop.StickyFactorConfig", is the next day to grant.
#include <cstdint>

#include "game/ground/object_config.h"
#include "game/upgrades/shop_items.h"

namespace game {

struct StickyFactorConfig : ObjectConfig {
  static constexpr const char* kAssetName = "StickyFactorConfig";
  uint32_t DelayBetweenNextRewardInSeconds = 86400;  // kept for data; the schedule is 03:00 UTC daily
  UpgradableShopItem Rewards;
};

}  // namespace game
