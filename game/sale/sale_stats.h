#pragma once
// SaleStats: what the sale zones sold in this process, for the run report.
#include <cstdint>

namespace game {

struct SaleStats {
  int64_t coins = 0;      // coins of every unit sold (credited or pending)
  int64_t soldUnits = 0;  // units sold, each once
  int64_t salesRuns = 0;  // selling runs that sold at least one unit
};

SaleStats CollectSaleStats();

// Kept by the sale zone.
void RecordSoldUnit(int coins);
void RecordSalesRun();
void ResetSaleStats();  // a new report (and tests)

}  // namespace game
