/*
 * Marks a chest as reached and keeps it findable by its object: Awake registers it under its own
 * type and under IVehicleContact, and OnDestroy takes both entries out again.
 */
#include "game/meta/chest_with_gold.h"

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "game/toolkit/component_registry.h"

namespace game {

void ChestWithGold::PlayerReachChest() {
  // Every contact raises the count, while IsCollected just stays true after the first.
  ++reachCount_;
  IsCollected = true;
}

void ChestWithGold::Awake() {
  ComponentRegistry<ChestWithGold>::Register(gameObject(), this);
  ComponentRegistry<IVehicleContact>::Register(gameObject(), this);
}
void ChestWithGold::OnDestroy() {
  ComponentRegistry<ChestWithGold>::Unregister(gameObject(), this);
  ComponentRegistry<IVehicleContact>::Unregister(gameObject(), this);
}

VL_REGISTER(ChestWithGold) { vl::ComponentClass<ChestWithGold>("ChestWithGold"); }

}  // namespace game
