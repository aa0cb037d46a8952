/*
 * Registers a four-field record and a field-less component with the engine's registry under the
 * names level data uses; no level is built here.
 */
#include "game/flow/level_elements_data.h"

#include "engine/core/registry.h"

namespace game {

VL_REGISTER(LevelElementsData) {
  vl::Record<LevelElementsData>("LevelElementsData")
      .Field("randomOrder", &LevelElementsData::randomOrder)
      .Field("startElement", &LevelElementsData::startElement)
      .Field("finishElement", &LevelElementsData::finishElement)
      .Field("gameElements", &LevelElementsData::gameElements);
  vl::ComponentClass<AboutLevel>("AboutLevel");
}

}  // namespace game
