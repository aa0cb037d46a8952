/*
 * Settles the collider list once, in Awake: a list that already has entries is kept untouched, and
 * otherwise the object's hierarchy is searched. Colliders added to the hierarchy afterwards are
 * not picked up here.
 */
#include "game/digging/paintable_colliders_container.h"

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/physics/collider.h"

namespace game {

void PaintableCollidersContainer::Awake() {
  if (!Colliders.empty()) return;
  std::vector<vl::Collider*> found;
  gameObject().GetComponentsInChildren(found, true);
  Colliders.reserve(found.size());
  for (vl::Collider* c : found) Colliders.emplace_back(c);
}

VL_REGISTER(PaintableCollidersContainer) {
  vl::ComponentClass<PaintableCollidersContainer>("PaintableCollidersContainer")
      .Field("Colliders", &PaintableCollidersContainer::Colliders);
}

}  // namespace game
