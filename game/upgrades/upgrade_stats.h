#pragma once
// UpgradeStats: what the shop sold in this process, for the run report.
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace game {

struct UpgradeStats {
  int64_t coinsSpent = 0;     // coins paid for shop products (also in the game's CoinsSpent)
  int64_t purchases = 0;      // products bought with coins
  int64_t freePurchases = 0;  // products granted for an advertisement
  // When the first product was bought (-1: none yet): the units sold until then in full loads of a vehicle
  // without upgrades (PlayerConfig Lifting.Capacity.DefaultValue units each), and the selling runs until
  // then.
  int64_t firstUpgradeAtLoad = -1;
  int64_t firstUpgradeAtSalesRun = -1;
};

// What the sale zones have sold so far, read at the first purchase. The sale lives above the shop, so the
// game hands the reading down (SetSalesSource); without one the first purchase notes nothing sold.
struct SalesSoFar {
  int64_t units = 0;
  int64_t runs = 0;
};
void SetSalesSource(SalesSoFar (*source)());

UpgradeStats CollectUpgradeStats();
void RecordUpgradePurchase(int coins);  // a product bought for its price
void RecordFreeUpgrade();
void ResetUpgradeStats();

// The seven vehicle upgrade keys' postfixes ("player.speed", ...) with their stored levels, in a fixed order.
std::vector<std::pair<std::string_view, int>> StoredUpgradeLevels();

}  // namespace game
