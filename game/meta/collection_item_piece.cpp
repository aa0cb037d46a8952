/*
 * Turns the first contact with an available piece into a pick, and keeps the piece registered by
 * its object, under its own type and IVehicleContact, from Awake until OnDestroy.
 */
#include "game/meta/collection_item_piece.h"

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "game/toolkit/component_registry.h"

namespace game {

void CollectionItemPiece::PickByPlayer() {
  // A contact while the piece is unavailable leaves no trace, so a later one can still pick it.
  if (!isAvailableToPick || isPicked_) return;
  isPicked_ = true;
}

void CollectionItemPiece::Awake() {
  ComponentRegistry<CollectionItemPiece>::Register(gameObject(), this);
  ComponentRegistry<IVehicleContact>::Register(gameObject(), this);
}
void CollectionItemPiece::OnDestroy() {
  ComponentRegistry<CollectionItemPiece>::Unregister(gameObject(), this);
  ComponentRegistry<IVehicleContact>::Unregister(gameObject(), this);
}

VL_REGISTER(CollectionItemPiece) {
  vl::ComponentClass<CollectionItemPiece>("CollectionItemPiece")
      .Field("isAvailableToPick", &CollectionItemPiece::isAvailableToPick);
}

}  // namespace game
