/*
 * Sells a group of resource units: prices each by its type, takes it out of its storage and hands
 * it back to the pool. The coins are added to _currencyGain and returned; no currency is credited
 * here. Instance is set in Awake and cleared in OnDestroy.
 */
#include "game/economy/resource_sale_handle.h"

#include "engine/core/registry.h"
#include "game/digging/mesh_particle_dummy.h"
#include "game/digging/player_shovel.h"
#include "game/digging/resource_pools.h"
#include "game/digging/resource_transporter.h"
#include "game/digging/resources_options.h"
#include "game/vehicle/player.h"
#include "game/vehicle/player_logic.h"

namespace game {

ResourceSaleHandle* ResourceSaleHandle::Instance = nullptr;

int ResourceSaleHandle::SaleGroup(std::vector<MeshParticleDummy*>& group, int /*groupSize*/) {
  const PlayerLogic* logic = PlayerLogic::Instance;
  const Player* player = logic ? logic->player() : nullptr;
  PlayerShovel* shovel = player ? player->Shovel.Get() : nullptr;
  ResourceTransporter* transporter = shovel ? shovel->Transporter.Get() : nullptr;
  int coins = 0;
  for (MeshParticleDummy* unit : group) {
    if (!unit || unit->IsFlying()) continue;
    const ResourceInfo* row = ResourcesOptions::Instance
                                  ? ResourcesOptions::Instance->GetResourceInfoByType(unit->Type())
                                  : nullptr;
    coins += row ? row->coinsCount : 0;
    // The unit leaves its cell before the pool gets it back; without a transporter it has to
    // disconnect itself.
    if (transporter)
      transporter->RemoveResourceFromStorage(*unit);
    else
      unit->DisconnectCurrentPlaneGridCell();
    if (MeshParticleDummyPool* pool = MeshParticleDummyPool::Instance) pool->Return(*unit);
  }
  // The caller's list ends empty, flying units included, though those earned nothing.
  group.clear();
  _currencyGain += coins;
  return coins;
}

void ResourceSaleHandle::Awake() { Instance = this; }
void ResourceSaleHandle::OnDestroy() {
  // Checked so that destroying an older handle does not unset a newer one.
  if (Instance == this) Instance = nullptr;
}

VL_REGISTER(ResourceSaleHandle) {
  vl::ComponentClass<ResourceSaleHandle>("ResourceSaleHandle")
      .Field("_groupSize", &ResourceSaleHandle::_groupSize);
}

}  // namespace game
