#pragma once
// CollectionItemPiece: a collection piece lying in the level, picked up by the shovel's small volume. Here
// only the pick itself; its flight to the vehicle and the museum's counts come with the collections.
#include "engine/core/component.h"
#include "game/digging/vehicle_contact.h"

namespace game {

class CollectionItemPiece : public vl::Component, public IVehicleContact {
 public:
  bool isAvailableToPick = true;

  void PickByPlayer();  // nothing unless available and not yet picked
  void OnVehicleEnter() override { PickByPlayer(); }
  bool GetIsPicked() const { return isPicked_; }

  void Awake() override;
  void OnDestroy() override;

 private:
  bool isPicked_ = false;
};

}  // namespace game
