/*
 * Fills the run report with the zones' purchases and the state of the sand generator and the sand
 * cleaner. Each building's values come from its live component when the scene has one, and
 * otherwise from the keys it saves under. The offline production and the number of zones bought
 * come from ZoneStats instead, so they need no building in the scene.
 */
#include "game/zones/zone_report.h"

#include "engine/app/report.h"
#include "engine/core/scene.h"
#include "game/digging/collectable_sand_stack.h"
#include "game/economy/coins_spent.h"
#include "game/ground/save_system.h"
#include "game/zones/collectable_sand_stacks_manager.h"
#include "game/zones/zone_sand_cleaner_handler.h"
#include "game/zones/zone_sand_generator_handler.h"
#include "game/zones/zone_stats.h"

namespace game {

void WriteZonesReport(vl::Report& report, const vl::Scene* scene) {
  const ZoneStats& stats = ZoneStats::Get();
  report.Set("zonesBought", stats.zonesBought);
  report.Set("coinsSpent", CoinsSpent());
  using G = ZoneSandGeneratorHandler;
  using C = ZoneSandCleanerHandler;
  // A null scene is accepted and leads to the saved values for both buildings.
  const G* generator = scene ? scene->FindObjectOfType<G>(false) : nullptr;
  const C* cleaner = scene ? scene->FindObjectOfType<C>(false) : nullptr;

  vl::Report& g = report.Object("generator");
  // The saved flag counts as bought only when it is exactly 1; a key that was never written reads
  // as 0.
  g.Set("bought", generator ? generator->IsBought() : SaveSystem::Load<int32_t>(G::kSaledKey, 0) == 1);
  g.Set("speedLevel",
        generator ? generator->speedUpgrades.currentLevel : SaveSystem::Load<int32_t>(G::kSpeedLevelKey, 0));
  g.Set("capacityLevel", generator ? generator->capacityUpgrades.currentLevel
                                   : SaveSystem::Load<int32_t>(G::kCapacityLevelKey, 0));
  g.Set("waiting",
        generator ? generator->GetGeneratedSandCount() : SaveSystem::Load<int32_t>(G::kCountKey, 0));
  g.Set("producedOffline", stats.generatorProducedOffline);
  // Capacity and the pile's content have no saved counterpart here, so these two entries are
  // missing from the report when the generator is not in the scene.
  if (generator) {
    g.Set("capacity", generator->GetCurrentCapacity());
    const CollectableSandStacksManager* stacks = generator->sandStacksManager.Get();
    // Only the first stack is read, and a generator with no manager or no stacks reports 0.
    const CollectableSandStack* pile = stacks && !stacks->GetInsideSandStacks().empty()
                                           ? stacks->GetInsideSandStacks().front().Get()
                                           : nullptr;
    g.Set("inStacks", pile ? pile->GetFullParticlesCount() : 0);
  }

  vl::Report& c = report.Object("cleaner");
  c.Set("bought", cleaner ? cleaner->IsBought() : SaveSystem::Load<int32_t>(C::kSaledKey, 0) == 1);
  c.Set("inside",
        cleaner ? cleaner->GetInsideMeshParticlesCount() : SaveSystem::Load<int32_t>(C::kInsideKey, 0));
  c.Set("waiting",
        cleaner ? cleaner->GetGeneratedCleanSandCount() : SaveSystem::Load<int32_t>(C::kCountKey, 0));
  c.Set("producedOffline", stats.cleanerProducedOffline);
}

}  // namespace game
