/*
 * Two trigger volumes that react to sand pieces and ignore colliders whose object has no
 * registered piece. One sends an entering piece back to the pool; the other freezes it under
 * itself and lists it until it leaves or the volume is disabled. That list decides which pieces
 * are released, and each way out removes a piece from it before Release changes its parent.
 */
#include "game/digging/resource_volumes.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/digging/mesh_particles.h"
#include "game/digging/resource_manager.h"
#include "game/digging/resource_pools.h"
#include "game/digging/vehicle/player_logic.h"
#include "game/toolkit/component_registry.h"

namespace game {

void ReturnResourceToPool::OnTriggerEnter(vl::Collider& other) {
  MeshParticles* piece = ComponentRegistry<MeshParticles>::Find(other.gameObject());
  if (!piece) return;
  piece->StopTweens();
  ResourceManager::Remove(piece);
  if (MeshParticlesPool::Instance) MeshParticlesPool::Instance->Return(*piece);
}

void DisablePhysicsTrigger::OnTriggerEnter(vl::Collider& other) {
  if (!_isActive) return;
  MeshParticles* piece = ComponentRegistry<MeshParticles>::Find(other.gameObject());
  // A piece already listed is skipped, so a repeated enter cannot add it twice and one erase on
  // exit is enough.
  if (!piece || std::find(_resourcesInside.begin(), _resourcesInside.end(), piece) != _resourcesInside.end())
    return;
  if (vl::Rigidbody* rb = piece->body()) {
    rb->SetIsKinematic(true);
    rb->SetUseGravity(false);
  }
  piece->transform().SetParent(&transform(), true);
  _resourcesInside.push_back(piece);
}

void DisablePhysicsTrigger::OnTriggerExit(vl::Collider& other) {
  MeshParticles* piece = ComponentRegistry<MeshParticles>::Find(other.gameObject());
  if (!piece) return;
  auto it = std::find(_resourcesInside.begin(), _resourcesInside.end(), piece);
  if (it == _resourcesInside.end()) return;
  // Erased before Release, so an exit raised by the re-parenting finds nothing left to release.
  _resourcesInside.erase(it);
  Release(*piece);
}

// Undoes the freeze: the body moves under physics and gravity again, whatever its settings were
// before it entered. Without a PlayerLogic the piece goes to the scene root.
void DisablePhysicsTrigger::Release(MeshParticles& piece) {
  if (vl::Rigidbody* rb = piece.body()) {
    rb->SetIsKinematic(false);
    rb->SetUseGravity(true);
  }
  vl::GameObject* level =
      PlayerLogic::Instance ? &PlayerLogic::Instance->gameObject() : nullptr;  // the level root holds it
  piece.transform().SetParent(level ? &level->transform() : nullptr, true);
}

void DisablePhysicsTrigger::Disable() {
  // Cleared first, so an enter event raised during the releases below cannot capture a piece
  // again.
  _isActive = false;
  // Taken out first: releasing re-parents the pieces, which may end their contacts with this volume.
  std::vector<MeshParticles*> held;
  held.swap(_resourcesInside);
  for (MeshParticles* piece : held) Release(*piece);
  held.clear();
  _resourcesInside.swap(held);  // keeps the reserved storage
}

VL_REGISTER(ResourceVolumes) {
  vl::ComponentClass<ReturnResourceToPool>("ReturnResourceToPool");
  vl::ComponentClass<DisablePhysicsTrigger>("DisablePhysicsTrigger")
      .Field("_isActive", &DisablePhysicsTrigger::_isActive);
}

}  // namespace game
