/*
 * Keeps one tally for the whole process, created on first use.
 */
#include "game/zones/zone_stats.h"

#include "game/economy/coins_spent.h"

namespace game {

ZoneStats& ZoneStats::Get() {
  static ZoneStats stats;
  return stats;
}

void ZoneStats::OnZoneBought(int price) {
  ++zonesBought;
  RecordCoinsSpent(price);
}

}  // namespace game
