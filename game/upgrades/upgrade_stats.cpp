/*
 * Keeps process-wide purchase counters and, at the first purchase of either kind, notes how much
 * had been sold by then. Both Record functions take that note before they count.
 */
#include "game/upgrades/upgrade_stats.h"

#include <algorithm>
#include <string>

#include "game/economy/coins_spent.h"
#include "game/ground/object_config.h"
#include "game/ground/player_config.h"
#include "game/toolkit/prefs.h"

namespace game {
namespace {

UpgradeStats stats;
SalesSoFar (*salesSource)() = nullptr;

void NoteFirstPurchase() {
  // Works only while both counters are still zero, hence the call ahead of the increments.
  if (stats.purchases > 0 || stats.freePurchases > 0) return;
  const SalesSoFar sold = salesSource ? salesSource() : SalesSoFar{};
  // At least 1, so the division below cannot be by zero. It drops partial loads: 250 units at 100
  // per load give 2.
  const int64_t load = std::max(1, ObjectConfig::GetConfig<PlayerConfig>().Lifting.Capacity.DefaultValue);
  stats.firstUpgradeAtLoad = sold.units / load;
  stats.firstUpgradeAtSalesRun = sold.runs;
}

}  // namespace

void SetSalesSource(SalesSoFar (*source)()) { salesSource = source; }

UpgradeStats CollectUpgradeStats() { return stats; }

void RecordUpgradePurchase(int coins) {
  NoteFirstPurchase();
  stats.coinsSpent += coins;
  RecordCoinsSpent(coins);
  ++stats.purchases;
}

void RecordFreeUpgrade() {
  NoteFirstPurchase();
  ++stats.freePurchases;
}

// The sales source stays set, and the next purchase counts as the first again.
void ResetUpgradeStats() { stats = UpgradeStats{}; }

std::vector<std::pair<std::string_view, int>> StoredUpgradeLevels() {
  static constexpr std::string_view kPostfixes[] = {
      "player.speed",           "shovel.teeth.count", "shovel.teeth.size", "shovel.teeth.speed",
      "player.cuttingCapacity", "shovel.width",       "liftingCapacity"};
  std::vector<std::pair<std::string_view, int>> levels;
  // Raw stored values, not clamped to a behaviour's _maxLevel.
  for (std::string_view postfix : kPostfixes)
    levels.emplace_back(postfix, Prefs().GetInt("upgrades." + std::string(postfix), 0));
  return levels;
}

}  // namespace game
