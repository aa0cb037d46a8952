/*
 * Gives ConfigHandler its access to the shared popup template config.
 */
#include "game/presentation/popups_config.h"

#include "game/ground/configs.h"

namespace game {

const PopupsConfig& ConfigHandler::Popups() { return ObjectConfig::GetConfig<PopupsConfig>(); }

}  // namespace game
