#pragma once
// The podium buildings' events on the bus: the upgrade building opens and closes the shop screen with them,
// the dye house tells when a painting starts and ends.
#include "game/ground/events/event_key.h"

namespace game {

struct PodiumEvents {
  PodiumEvents() = delete;

  static constexpr EventKey kOpenShop{"OpenShop"};    // the vehicle is parked in the upgrade building
  static constexpr EventKey kCloseShop{"CloseShop"};  // the shop closed and the vehicle is handed back
  static constexpr EventKey kColorizingStarted{"Player_Colorizing_Started"};
  static constexpr EventKey kColorizingEnded{"Player_Colorizing_Ended"};
};

}  // namespace game
