/*
 * Each frame this finds the vehicle's shovel, compares its centre with the X and Z box of the
 * plane's cells, and passes the result to Set. Set is the one place that writes the shared Params
 * flag, so leaving the box, losing the shovel, running out of cells and being disabled all end the
 * mode through it.
 */
#include "game/digging/ball_mode_field.h"

#include <glm/common.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "game/digging/inner_cell.h"
#include "game/digging/params.h"
#include "game/digging/plane_transforms_grid_generator.h"
#include "game/digging/player_shovel.h"
#include "game/digging/vehicle/player.h"
#include "game/digging/vehicle/player_logic.h"
#include "game/toolkit/log_line.h"

namespace game {

void BallModeField::Set(bool on) {
  // Without this early return, a field the vehicle is not on would write false every frame and
  // cancel the mode another field had turned on.
  if (on == on_) return;
  on_ = on;
  if (Params* params = Params::Instance) params->isResConvertIntoBalls = on;
  LogLine("{}: ball mode {}", gameObject().name(), on ? "on" : "off");
}

void BallModeField::OnDisable() { Set(false); }

void BallModeField::Update() {
  const Player* player = PlayerLogic::Instance ? PlayerLogic::Instance->player() : nullptr;
  const PlayerShovel* shovel = player ? player->Shovel.Get() : nullptr;
  const PlaneTransformsGridGenerator* grid = _plane.Get();
  if (!grid) grid = gameObject().GetComponent<PlaneTransformsGridGenerator>();
  if (!shovel || !grid) {
    Set(false);
    return;
  }
  // Must come before the measuring below, which reads the first cell.
  if (grid->innerCells.empty()) {
    Set(false);
    return;
  }
  if (!measured_) {
    // The outline of the sand as generated (world X and Z); taken once, before any is dug.
    min_ = max_ = grid->innerCells.front()->position();
    for (const InnerCell* cell : grid->innerCells) {
      const glm::vec3 p = cell->position();
      min_ = glm::min(min_, p);
      max_ = glm::max(max_, p);
    }
    measured_ = true;
  }
  const vl::GameObject* centre = shovel->_shovelCenter.Get();
  const glm::vec3 at = (centre ? centre->transform() : shovel->transform()).position();
  // Height is ignored. With cells from x 0 to 10 and a margin of 3, x from -3 to 13 counts as on
  // the field.
  Set(at.x >= min_.x - margin && at.x <= max_.x + margin && at.z >= min_.z - margin &&
      at.z <= max_.z + margin);
}

VL_REGISTER(BallModeField) {
  vl::ComponentClass<BallModeField>("BallModeField")
      .Field("_plane", &BallModeField::_plane)
      .Field("margin", &BallModeField::margin);
}

}  // namespace game
