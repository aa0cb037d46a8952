#include "game/composition/meta_report.h"

#include <string_view>
#include <vector>

#include "engine/app/report.h"
#include "game/services/analytics_config.h"
#include "game/services/variable_tracker.h"

namespace game {

void StartVariableTracking() {
  const AnalyticsConfig& config = ObjectConfig::GetConfig<AnalyticsConfig>();
  VariableTracker::Configure(config.EnableVariableTracking, config.IsAutoSave());
  std::vector<std::string_view> keys(config.PreloadedVariables.begin(), config.PreloadedVariables.end());
  VariableTracker::Preload(keys);
}

void SaveMetaState() { VariableTracker::SaveAllDirty(); }

void WriteMetaReport(vl::Report& report) {
  vl::Report& tracked = report.Object("tracked");
  for (const auto& [key, data] : VariableTracker::Datas()) {
    vl::Report& v = tracked.Object(key);
    v.Set("current", data.CurrentValue());
    v.Set("max", data.MaxValue());
    v.Set("added", data.AddValue());
    v.Set("reduced", data.ReducedValue());
  }
}

}  // namespace game
