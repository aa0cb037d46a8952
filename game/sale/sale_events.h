#pragma once
// The sale zone's events on the bus, under their default names: a zone (ResourceSaleHandle) raises them as a
// selling run goes, and the income view both raises and follows them. Both take other names from data.
#include "game/ground/events/event_key.h"

namespace game {

struct SaleEvents {
  SaleEvents() = delete;

  static constexpr EventKey kIncomeUpdated{"IncomeUpdated"};    // int: the coins of the run (or group) so far
  static constexpr EventKey kSellingStarted{"SellingStarted"};  // a run (or an income group) begins
  static constexpr EventKey kSellingEnded{"SellingEnded"};      // it ends
};

}  // namespace game
