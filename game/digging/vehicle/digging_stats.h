#pragma once
// The digging figures of the running level, for the run report: what the level holds, what was dug, where
// the sand is now (pieces in the world and in the shovel, units in the load box).
#include <cstdint>

namespace game {

struct DiggingStats {
  bool hasVehicle = false;      // false: no level with a vehicle is running; the counts are 0
  int32_t initCells = 0;        // sand cells of the level's planes (Player InitCellsCount)
  int32_t removedCells = 0;     // cells dug (Player RemovedCellsCount)
  int32_t piecesLive = 0;       // sand pieces in the world (the live registry)
  int32_t shovelCount = 0;      // pieces lying in the shovel
  int32_t storageFilled = 0;    // load box cells holding a unit (blocked ones included)
  int32_t storageUnlocked = 0;  // load box cells the lifting capacity unlocks
  int32_t storageCells = 0;     // every cell of the load box grid
};

DiggingStats CollectDiggingStats();

}  // namespace game
