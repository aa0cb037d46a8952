#pragma once
// Gold: a gold piece of a chest. The shovel's small volume sends it to the vehicle. Here only that call; the
// piece's delay and flight come with the chests.
#include "engine/core/component.h"
#include "game/digging/vehicle_contact.h"

namespace game {

class Gold : public vl::Component, public IVehicleContact {
 public:
  int _moneyCount = 1;  // coins the piece is worth
  bool isNeedAutoSendToPlayer = false;
  bool isSendedToPlayer = false;

  void SendToPlayer();  // the shovel touched the piece: it goes to the vehicle
  void OnVehicleEnter() override { SendToPlayer(); }
  void SetMoneyCount(int count) { _moneyCount = count; }

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace game
