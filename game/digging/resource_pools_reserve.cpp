#include "game/digging/resource_pools_reserve.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "game/digging/resource_pools.h"
#include "game/digging/vehicle/player_controller.h"

namespace game {

void ResourcePoolsReserve::AwakeAsync() {
  AsyncMono::AwakeAsync();
  if (pieces < 0 || units < 0 || pairHubs < 0 || hubPartners < 0) {
    vl::LogWarning("ResourcePoolsReserve '" + gameObject().name() + "': negative counts read as 0");
    pieces = std::max(pieces, 0);
    units = std::max(units, 0);
    pairHubs = std::max(pairHubs, 0);
    hubPartners = std::max(hubPartners, 0);
  }
  Apply();
}

void ResourcePoolsReserve::Apply() {
  // Pieces that settle in the shovel ride under the vehicle's holder, welded into its body: room for all
  // of them there.
  if (auto* controller = gameObject().GetComponentInChildren<PlayerController>(true))
    if (vl::GameObject* holder = controller->meshParticlesMassHolderTrans.Get()) {
      holder->transform().ReserveChildren(static_cast<size_t>(pieces));
      if (auto* body = holder->GetComponent<vl::Rigidbody>()) body->ReserveWelds(pieces);
    }
  if (MeshParticlesPool::Instance) MeshParticlesPool::Instance->Reserve(pieces);
  if (MeshParticleDummyPool::Instance) MeshParticleDummyPool::Instance->Reserve(units);
  // After the pools' warm-up, which used some of what is reserved here. Each piece can be a body and a
  // trigger object; a margin for whatever else pairs (the vehicle, volumes, breakables).
  vl::PhysicsSystem::Of(scene()).Reserve(pieces * 2 + 256, pairHubs, hubPartners);
}

void ResourcePoolsReserve::CheckValues(ConfigCheck& check) {
  // Counts of objects made while the level loads: negative means nothing, past these no level plays.
  check.Clamp("pieces", pieces, 0, 20000);
  check.Clamp("units", units, 0, 20000);
  check.Clamp("pairHubs", pairHubs, 0, 256);
  check.Clamp("hubPartners", hubPartners, 0, 100000);
}

VL_REGISTER(ResourcePoolsReserve) {
  vl::ComponentClass<ResourcePoolsReserve>("ResourcePoolsReserve")
      .Base<AsyncMono>()
      .Field("pieces", &ResourcePoolsReserve::pieces)
      .Field("units", &ResourcePoolsReserve::units)
      .Field("pairHubs", &ResourcePoolsReserve::pairHubs)
      .Field("hubPartners", &ResourcePoolsReserve::hubPartners);
}

}  // namespace game
