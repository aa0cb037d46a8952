#pragma once
// Player: the one vehicle of a level. It bundles the vehicle's parts (controller, shovel, skin, counters) and
// counts the sand cells the level holds and the cells dug so far, which gives the level's clearing progress.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {

class PlayerController;
class PlayerShovel;
class PlayerInfoStats;
class PlayerColorizing;
class PlayerSkinChanger;

class Player : public vl::Component {
 public:
  vl::Ref<PlayerController> Controller;
  vl::Ref<PlayerShovel> Shovel;
  // Filled by the skin and statistics modules when they exist; the vehicle itself never reads them.
  vl::Ref<PlayerColorizing> Colorizing;
  vl::Ref<PlayerInfoStats> InfoStats;
  vl::Ref<PlayerSkinChanger> SkinChanger;
  int32_t InitCellsCount = 0;     // sand cells of every sand plane of the level, added by each plane grid
  int32_t RemovedCellsCount = 0;  // sand cells dug so far, one per dug cell

  // Share of the level's sand dug, 0..1. 0 until the tutorial is completed, and 0 for a level without sand
  // cells (no division by a stand-in for zero); never above 1 when more cells are dug than were counted.
  float CalculateClearProgress() const;
  // Progress above 0.99 (false before the tutorial is completed and for a level without cells).
  bool GetIsLevelCleared() const;
};

// The pure rule behind CalculateClearProgress, for callers that hold the counts.
float ClearFraction(int32_t removedCells, int32_t initCells);

}  // namespace game
