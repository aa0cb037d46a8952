#pragma once
// What the zones and idle buildings did in this process, for the run report.
#include <cstdint>

namespace game {

struct ZoneStats {
  int zonesBought = 0;                   // zones bought with coins
  int64_t generatorProducedOffline = 0;  // units credited at load for time away
  int64_t cleanerProducedOffline = 0;

  static ZoneStats& Get();
  void OnZoneBought(int price);  // counts the zone and the coins spent
  void Reset() { *this = ZoneStats{}; }
};

}  // namespace game
