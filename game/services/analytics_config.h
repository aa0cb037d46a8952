#pragma once
// AnalyticsConfig: switches for the variable tracker, read once at start-up.
#include <string>
#include <vector>

#include "game/ground/object_config.h"

namespace game {

class AnalyticsConfig : public ObjectConfig {
 public:
  bool EnableVariableTracking = true;
  bool _isAutoSave = true;  // write each change at once; off: only at SaveAllDirty (quit, focus loss)
  // Variables the game feeds in play, read into the tracker at start-up so that feeding them allocates
  // nothing ("saled resources" is fed per unit sold).
  std::vector<std::string> PreloadedVariables;
  bool IsAutoSave() const { return EnableVariableTracking && _isAutoSave; }
};

}  // namespace game
