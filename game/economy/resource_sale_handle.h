#pragma once
// ResourceSaleHandle: the level's sale zone. Here only SaleGroup, which the shovel's collect-all calls with
// every active unit of the scene: each unit not in flight is sold at its type's coin value (summed into
// _currencyGain), taken out of the vehicle's load box and returned to the unit pool. The zone's trigger, its
// cadence, flights and the income view come with the sale zone itself.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"

namespace game {

class MeshParticleDummy;

class ResourceSaleHandle : public vl::Component {
 public:
  static ResourceSaleHandle* Instance;

  int32_t _groupSize = 10;    // units sold per step
  int32_t _currencyGain = 0;  // coins of the current run so far

  // Sells the group (units in flight are skipped); the group is cleared. Returns the coins it brought.
  int SaleGroup(std::vector<MeshParticleDummy*>& group, int groupSize);

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace game
