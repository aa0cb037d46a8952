/*
 * Looks up template paths among the configured levels and gives ConfigHandler its access to that
 * config.
 */
#include "game/flow/levels_config.h"

#include "game/ground/configs.h"

namespace game {

// Empty entries and levels of another type fail the cast and are skipped; the path must match
// exactly.
bool LevelsConfig::Lists(std::string_view templatePath) const {
  for (const auto* levels : {&Tutorial, &Main})
    for (const std::unique_ptr<LevelDataBase>& level : *levels)
      if (const auto* data = dynamic_cast<const TemplateLevelData*>(level.get());
          data && data->TemplateReference.path == templatePath)
        return true;
  return false;
}

const LevelsConfig& ConfigHandler::Levels() { return ObjectConfig::GetConfig<LevelsConfig>(); }

}  // namespace game
