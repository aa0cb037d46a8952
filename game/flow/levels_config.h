#pragma once
// LevelsConfig: the tutorial levels, played first and once, and the main levels, played in a cycle.
#include <memory>
#include <vector>

#include "game/flow/level_data.h"
#include "game/ground/object_config.h"

namespace game {

class LevelsConfig : public ObjectConfig {
 public:
  std::vector<std::unique_ptr<LevelDataBase>> Tutorial;
  std::vector<std::unique_ptr<LevelDataBase>> Main;
};

}  // namespace game
