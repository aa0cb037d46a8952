#include "game/upgrades/upgrade_stats.h"

#include <string>

#include "game/economy/coins_spent.h"
#include "game/economy/sale/sale_stats.h"
#include "game/toolkit/prefs.h"

namespace game {
namespace {

UpgradeStats stats;

}  // namespace

UpgradeStats CollectUpgradeStats() { return stats; }

void RecordUpgradePurchase(int coins) {
  if (stats.purchases == 0 && stats.freePurchases == 0) stats.firstUpgradeAtLoad = CollectSaleStats().salesRuns;
  stats.coinsSpent += coins;
  RecordCoinsSpent(coins);
  ++stats.purchases;
}

void RecordFreeUpgrade() {
  if (stats.purchases == 0 && stats.freePurchases == 0) stats.firstUpgradeAtLoad = CollectSaleStats().salesRuns;
  ++stats.freePurchases;
}

void ResetUpgradeStats() { stats = UpgradeStats{}; }

std::vector<std::pair<std::string_view, int>> StoredUpgradeLevels() {
  static constexpr std::string_view kPostfixes[] = {"player.speed",       "shovel.teeth.count",     "shovel.teeth.size",
                                                    "shovel.teeth.speed", "player.cuttingCapacity", "shovel.width",
                                                    "liftingCapacity"};
  std::vector<std::pair<std::string_view, int>> levels;
  for (std::string_view postfix : kPostfixes)
    levels.emplace_back(postfix, Prefs().GetInt("upgrades." + std::string(postfix), 0));
  return levels;
}

}  // namespace game
