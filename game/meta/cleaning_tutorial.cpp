#include "game/meta/cleaning_tutorial.h"

#include "game/digging/mesh_particles.h"
#include "game/digging/player_shovel.h"
#include "game/digging/resource_manager.h"
#include "game/digging/vehicle/player.h"
#include "game/digging/vehicle/player_logic.h"

namespace game {

int CleaningTutorial::CollectAllResources() {
  const PlayerLogic* logic = PlayerLogic::Instance;
  const Player* player = logic ? logic->player() : nullptr;
  PlayerShovel* shovel = player ? player->Shovel.Get() : nullptr;
  if (!shovel) return 0;
  const std::vector<MeshParticles*>& live = ResourceManager::Get();
  int added = 0;
  for (MeshParticles* piece : live) {
    if (!piece) continue;
    shovel->AddMeshParticlesInside(*piece);
    ++added;
  }
  return shovel->SendResourcesToStorage(added);
}

}  // namespace game
