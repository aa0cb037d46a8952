/*
 * Settles the list of sand grids once, at creation: an empty list is filled by search, then dead
 * references and grids without a sand plane are dropped, authored entries included.
 */
#include "game/digging/plane_grid_generators_holder.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "game/digging/plane_transforms_grid_generator.h"

namespace game {

void PlaneGridGeneratorsHolder::Awake() {
  if (planeGridGenerators.empty()) {
    std::vector<PlaneTransformsGridGenerator*> found;
    gameObject().GetComponentsInChildren(found, true);
    planeGridGenerators.reserve(found.size());
    for (PlaneTransformsGridGenerator* g : found) planeGridGenerators.emplace_back(g);
  }
  std::erase_if(planeGridGenerators, [](const vl::Ref<PlaneTransformsGridGenerator>& g) {
    return !g || !g->paintableResourcePlane;
  });
}

// An empty list counts as generated, and so does a grid whose generation ended in an error,
// because GenerateGrid sets isGenerated before its checks.
bool PlaneGridGeneratorsHolder::AllGenerated() const {
  return std::all_of(planeGridGenerators.begin(), planeGridGenerators.end(),
                     [](const vl::Ref<PlaneTransformsGridGenerator>& g) { return !g || g->isGenerated; });
}

VL_REGISTER(PlaneGridGeneratorsHolder) {
  vl::ComponentClass<PlaneGridGeneratorsHolder>("PlaneGridGeneratorsHolder")
      .Field("planeGridGenerators", &PlaneGridGeneratorsHolder::planeGridGenerators);
}

}  // namespace game
