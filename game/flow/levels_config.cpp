#include "game/flow/levels_config.h"

#include "game/ground/configs.h"

namespace game {

const LevelsConfig& ConfigHandler::Levels() { return ObjectConfig::GetConfig<LevelsConfig>(); }

}  // namespace game
