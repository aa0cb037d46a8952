#pragma once
// IVehicleContact: a level object that reacts when the vehicle's shovel reaches it: a gold chest, a piece of
// gold, a collection piece, an idle building's zone. The shovel's small trigger volume finds it on the
// touched object (the object's tag says which kind it is), so digging knows none of them. Chests, gold and
// collection pieces register under their object in ComponentRegistry<IVehicleContact>; zones are found on the
// object.
namespace game {

class IVehicleContact {
 public:
  virtual ~IVehicleContact() = default;
  virtual void OnVehicleEnter() = 0;  // the shovel reached the object
  virtual void OnVehicleExit() {}     // the shovel left it (the zones use it)
};

}  // namespace game
