/*
 * Registers three fields of AnalyticsConfig under the names the registry knows them by, on top of
 * those of its base ObjectConfig.
 */
#include "game/services/analytics_config.h"

#include "engine/core/registry.h"

namespace game {

VL_REGISTER(AnalyticsConfig) {
  vl::Record<AnalyticsConfig>("AnalyticsConfig")
      .Base<ObjectConfig>()
      .Field("EnableVariableTracking", &AnalyticsConfig::EnableVariableTracking)
      .Field("_isAutoSave", &AnalyticsConfig::_isAutoSave)
      .Field("PreloadedVariables", &AnalyticsConfig::PreloadedVariables);
}

}  // namespace game
