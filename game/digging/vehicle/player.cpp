/*
 * Computes how much of the level's sand is dug from the two cell counters, holding progress at 0
 * until the tutorial is completed.
 */
#include "game/digging/vehicle/player.h"

#include <algorithm>

#include "engine/core/registry.h"
#include "game/digging/player_shovel.h"
#include "game/digging/vehicle/player_controller.h"
#include "game/ground/player_info_stats.h"
#include "game/ground/tutorial_state.h"

namespace game {

// 30 of 120 cells give 0.25, and 150 of 120 are capped at 1. The casts prevent integer division,
// which would give 0 for any partial share.
float ClearFraction(int32_t removedCells, int32_t initCells) {
  if (initCells <= 0 || removedCells <= 0) return 0.0f;
  return std::min(1.0f, static_cast<float>(removedCells) / static_cast<float>(initCells));
}

float Player::CalculateClearProgress() const {
  if (!TutorialState::Completed()) return 0.0f;
  return ClearFraction(RemovedCellsCount, InitCellsCount);
}

// The comparison is strict: 99 of 100 cells is not cleared yet.
bool Player::GetIsLevelCleared() const { return CalculateClearProgress() > 0.99f; }

VL_REGISTER(Player) {
  vl::ComponentClass<Player>("Player")
      .Field("Controller", &Player::Controller)
      .Field("Shovel", &Player::Shovel)
      .Field("InfoStats", &Player::InfoStats)
      .Field("InitCellsCount", &Player::InitCellsCount)
      .Field("RemovedCellsCount", &Player::RemovedCellsCount);
}

}  // namespace game
