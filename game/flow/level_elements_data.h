#pragma once
// Records of the older runner levels (prototype level elements): the order of a runner level's game
// elements, and AboutLevel, an empty marker some level templates carry.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/template_ref.h"

namespace game {

struct LevelElementsData {
  bool randomOrder = true;  // shuffle gameElements
  vl::TemplateRef startElement;
  vl::TemplateRef finishElement;
  std::vector<vl::TemplateRef> gameElements;
};

class AboutLevel : public vl::Component {};

}  // namespace game
