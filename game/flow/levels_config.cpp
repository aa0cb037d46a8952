/*
 * Looks through the tutorial and main lists for levels built from a template: Lists matches one
 * path against them, and CheckValues refuses entries whose template file does not exist.
 */
#include "game/flow/levels_config.h"

#include <string>
#include <utility>

#include "engine/assets/asset_database.h"
#include "game/ground/config_check.h"
#include "game/ground/configs.h"

namespace game {

// The comparison is exact, so the path must be spelled as it is in the config.
bool LevelsConfig::Lists(std::string_view templatePath) const {
  for (const auto* levels : {&Tutorial, &Main})
    for (const std::unique_ptr<LevelDataBase>& level : *levels)
      if (const auto* data = dynamic_cast<const TemplateLevelData*>(level.get());
          data && data->TemplateReference.path == templatePath)
        return true;
  return false;
}

void LevelsConfig::CheckValues(ConfigCheck& check) {
  // The name goes with the list so that a refusal points at its entry, counted from zero:
  // "Main[2].TemplateReference".
  for (const auto& [list, name] : {std::pair{&Tutorial, "Tutorial"}, std::pair{&Main, "Main"}})
    for (size_t i = 0; i < list->size(); ++i) {
      const auto* data = dynamic_cast<const TemplateLevelData*>((*list)[i].get());
      // Null entries and levels of another kind fail the cast and are passed over.
      if (!data) continue;
      const std::string field = std::string(name) + "[" + std::to_string(i) + "].TemplateReference";
      const std::string& path = data->TemplateReference.path;
      if (path.empty()) check.Refuse(field, "the level \"" + data->Name + "\" names no template");
      if (!vl::AssetDatabase::Global().Exists(path))
        check.Refuse(field, "the level \"" + data->Name + "\" is built from \"" + path + "\", no such file in data");
    }
}

const LevelsConfig& ConfigHandler::Levels() { return ObjectConfig::GetConfig<LevelsConfig>(); }

}  // namespace game
