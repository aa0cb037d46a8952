/*
 * Holds the process-wide sales totals in one function-local static, created on first use and
 * handed out as a copy.
 */
#include "game/sale/sale_stats.h"

namespace game {
namespace {
SaleStats& Stats() {
  static SaleStats stats;
  return stats;
}
}  // namespace

SaleStats CollectSaleStats() { return Stats(); }

void RecordSoldUnit(int coins) {
  Stats().coins += coins;
  ++Stats().soldUnits;
}

void RecordSalesRun() { ++Stats().salesRuns; }

void ResetSaleStats() { Stats() = SaleStats{}; }

}  // namespace game
