#pragma once
// The meta progression's events on the bus.
#include "game/ground/events/event_key.h"

namespace game {

struct MetaEvents {
  MetaEvents() = delete;
  // int: coins of a gold piece that reached the vehicle; the income view credits them as a gold group.
  static constexpr EventKey kGoldIncome{"Gold_Income"};
};

}  // namespace game
