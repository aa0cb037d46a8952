#pragma once
// PopupsConfig: the popup templates; a popup is found by its template root's name.
#include <vector>

#include "engine/core/template_ref.h"
#include "game/ground/object_config.h"

namespace game {

class PopupsConfig : public ObjectConfig {
 public:
  std::vector<vl::TemplateRef> popups;
};

}  // namespace game
