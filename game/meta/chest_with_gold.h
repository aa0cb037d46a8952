#pragma once
// ChestWithGold: a gold chest of the level, opened when the shovel's small volume reaches it. Here only that
// call; opening (gold spawning, its popup) comes with the chests.
#include "engine/core/component.h"
#include "game/digging/vehicle_contact.h"

namespace game {

class ChestWithGold : public vl::Component, public IVehicleContact {
 public:
  bool IsCollected = false;  // the vehicle reached the chest

  void PlayerReachChest();  // the shovel touched the chest
  void OnVehicleEnter() override { PlayerReachChest(); }
  int reachCount() const { return reachCount_; }

  void Awake() override;  // registers for the shovel's lookup
  void OnDestroy() override;

 private:
  int reachCount_ = 0;
};

}  // namespace game
