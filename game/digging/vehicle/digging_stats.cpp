/*
 * Gathers the running level's digging figures by following the chain from the vehicle to its
 * shovel, load box and load box grid. The first missing link ends the walk, and the figures beyond
 * it keep their zero defaults.
 */
#include "game/digging/vehicle/digging_stats.h"

#include "game/digging/plane_transforms_grid_generator.h"
#include "game/digging/player_shovel.h"
#include "game/digging/player_shovel_resources_storage.h"
#include "game/digging/resource_manager.h"
#include "game/digging/vehicle/player.h"
#include "game/digging/vehicle/player_logic.h"

namespace game {

DiggingStats CollectDiggingStats() {
  DiggingStats s;
  // Read before the vehicle is looked up, so it is filled in even when hasVehicle stays false.
  s.piecesLive = static_cast<int32_t>(ResourceManager::Get().size());
  Player* player = PlayerLogic::Instance ? PlayerLogic::Instance->player() : nullptr;
  if (!player) return s;
  s.hasVehicle = true;
  s.initCells = player->InitCellsCount;
  s.removedCells = player->RemovedCellsCount;
  PlayerShovel* shovel = player->Shovel.Get();
  if (!shovel) return s;
  s.shovelCount = shovel->ResourcesInsideCount();
  PlayerShovelResourcesStorage* storage = shovel->playerShovelResourcesStorage.Get();
  if (!storage) return s;
  s.storageFilled = storage->GetFilledCellsCount();
  s.storageUnlocked = storage->GetCellsCount();
  // Without a connected grid, storageCells stays 0.
  if (PlaneTransformsGridGenerator* grid = storage->connectedGridGenerator.Get())
    s.storageCells = grid->GetAllCellsCount(true);
  return s;
}

}  // namespace game
