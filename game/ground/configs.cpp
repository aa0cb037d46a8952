#include "game/ground/configs.h"

#include "engine/core/registry.h"
#include "game/flow/levels_config.h"
#include "game/presentation/popups_config.h"

namespace game {

std::string ObjectConfig::WrongKindMessage(const std::string& className) {
  return "Имя конфига " + className + " занято не конфигом";
}

void ObjectConfig::InstallInto(vl::ConfigStore& store) {
  store.SetConfigBase(typeid(ObjectConfig));
  store.SetWrongKindMessage(&ObjectConfig::WrongKindMessage);
}

LevelsConfig& ConfigHandler::Levels() { return ObjectConfig::GetConfig<LevelsConfig>(); }
PopupsConfig& ConfigHandler::Popups() { return ObjectConfig::GetConfig<PopupsConfig>(); }

VL_REGISTER(FlowConfigs) {
  vl::Record<ObjectConfig>("ObjectConfig");
  vl::Record<ApplicationConfig>("ApplicationConfig")
      .Base<ObjectConfig>()
      .Field("TargetFrameRate", &ApplicationConfig::TargetFrameRate);
  vl::Record<GameLoopDelays>("GameLoopDelays")
      .Field("AfterWin", &GameLoopDelays::AfterWin)
      .Field("AfterLose", &GameLoopDelays::AfterLose);
  vl::Record<VibrationParameters>("VibrationParameters")
      .Field("SandSlice", &VibrationParameters::SandSlice)
      .Field("Sell", &VibrationParameters::Sell)
      .Field("Purchase", &VibrationParameters::Purchase)
      .Field("Win", &VibrationParameters::Win)
      .Field("Lose", &VibrationParameters::Lose)
      .Field("ThrowToSomewhere", &VibrationParameters::ThrowToSomewhere)
      .Field("Destroy", &VibrationParameters::Destroy);
  vl::Record<GameConfig>("GameConfig")
      .Base<ObjectConfig>()
      .Field("Delays", &GameConfig::Delays)
      .Field("Vibration", &GameConfig::Vibration);
}

}  // namespace game
