/*
 * Records, once, that a gold piece has been sent to the vehicle, and keeps the piece registered by
 * its object under its own type and IVehicleContact between Awake and OnDestroy.
 */
#include "game/meta/gold.h"

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "game/toolkit/component_registry.h"

namespace game {

void Gold::SendToPlayer() {
  if (isSendedToPlayer) return;
  isSendedToPlayer = true;
}

void Gold::Awake() {
  ComponentRegistry<Gold>::Register(gameObject(), this);
  ComponentRegistry<IVehicleContact>::Register(gameObject(), this);
}
void Gold::OnDestroy() {
  ComponentRegistry<Gold>::Unregister(gameObject(), this);
  ComponentRegistry<IVehicleContact>::Unregister(gameObject(), this);
}

VL_REGISTER(Gold) { vl::ComponentClass<Gold>("Gold").Field("_moneyCount", &Gold::_moneyCount); }

}  // namespace game
