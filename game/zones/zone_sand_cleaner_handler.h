#pragma once
// ZoneSandCleanerHandler: the sand cleaner building as the vehicle meets it. The shovel's small volume tells
// it when the vehicle enters or leaves its zone ("EnvZone"). Here only that presence; the building's panel,
// stock and timers come with the building itself.
#include "engine/core/component.h"

namespace game {

class ZoneSandCleanerHandler : public vl::Component {
 public:
  bool isPlayerInside = false;

  void PlayerEnterCleaner() { isPlayerInside = true; }
  void PlayerLeaveCleaner() { isPlayerInside = false; }
};

}  // namespace game
