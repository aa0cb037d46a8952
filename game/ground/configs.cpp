/*
 * Connects the configuration types to the config store and the type registry. InstallInto gives
 * the store its base type, an error message and a check, which the store calls with a type-erased
 * object; the check reaches the virtual CheckValues, where each asset clamps its own fields. The
 * registrations at the end tie field names to members.
 */
#include "game/ground/configs.h"

#include "engine/core/registry.h"
#include "game/ground/config_check.h"

namespace game {

std::string ObjectConfig::WrongKindMessage(const std::string& className) {
  // The Russian text says that the config name is taken by something that is not a config.
  return "Имя конфига " + className + " занято не конфигом";
}

void ObjectConfig::InstallInto(vl::ConfigStore& store) {
  store.SetConfigBase(typeid(ObjectConfig));
  store.SetWrongKindMessage(&ObjectConfig::WrongKindMessage);
  store.SetCheck([](const vl::RecordInfo& record, void* object, const std::string& file) {
    // A void pointer carries no type, so the registry must first convert it to the ObjectConfig
    // address; only then is the static_cast valid. A null result skips the check.
    void* base = vl::TypeRegistry::Get().Upcast(record, object, typeid(ObjectConfig));
    auto* config = static_cast<ObjectConfig*>(base);
    if (!config) return;
    ConfigCheck check(file);
    config->CheckValues(check);
  });
}

void ApplicationConfig::CheckValues(ConfigCheck& check) {
  // At or below 0 the window would spin unpaced; past a few hundred no display shows the frames.
  check.Clamp("TargetFrameRate", TargetFrameRate, 10, 480);
}

void GameConfig::CheckValues(ConfigCheck& check) {
  // A delay of -1 becomes 0 and 75 becomes 60; the dotted name is what the warning prints.
  check.Clamp("Delays.AfterWin", Delays.AfterWin, 0.0f, 60.0f);
  check.Clamp("Delays.AfterLose", Delays.AfterLose, 0.0f, 60.0f);
}

VL_REGISTER(FlowConfigs) {
  vl::Record<ObjectConfig>("ObjectConfig");
  vl::Record<ApplicationConfig>("ApplicationConfig")
      .Base<ObjectConfig>()
      .Field("TargetFrameRate", &ApplicationConfig::TargetFrameRate);
  // The nested structs are registered as records of their own, without the ObjectConfig base, and
  // GameConfig refers to them as fields.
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
