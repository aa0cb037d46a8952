/*
 * Turns the layer table read from data into the form the physics uses, and refuses the asset when
 * that conversion fails.
 */
#include "game/ground/physics_layers_config.h"

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "game/ground/config_check.h"

namespace game {

void PhysicsLayersConfig::CheckValues(ConfigCheck& check) {
  // Configure returns only success or failure; the reason is taken from the first error it logs,
  // so the capture has to start before the call.
  vl::LogCapture log;
  if (resolved.Configure(Layers, check.file())) return;
  std::string why = "the layer table cannot be used";
  // The table's own line names the file first; the refusal names it once.
  const std::string prefix = check.file() + ": ";
  for (const vl::LogEntry& e : log.Entries())
    if (e.level == vl::LogLevel::Error) {
      why = e.text.rfind(prefix, 0) == 0 ? e.text.substr(prefix.size()) : e.text;
      break;
    }
  check.Refuse("Layers", why);
}

VL_REGISTER(PhysicsLayersConfig) {
  vl::Record<PhysicsLayersConfig>("PhysicsLayersConfig")
      .Base<ObjectConfig>()
      .Field("Layers", &PhysicsLayersConfig::Layers);
}

}  // namespace game
