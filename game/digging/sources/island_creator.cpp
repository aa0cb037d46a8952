/*
 * Switches off the mesh renderer on its own object at start, unless the shape is to be drawn.
 */
#include "game/digging/sources/island_creator.h"

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/render/components/mesh_renderer.h"

namespace game {

vl::MeshRenderer* IslandCreator::meshRenderer() const {
  return gameObject().GetComponent<vl::MeshRenderer>();
}

void IslandCreator::Awake() {
  // Only the renderer is disabled; the object stays active and meshRenderer() still returns it.
  if (vl::MeshRenderer* r = meshRenderer(); r && !isNeedRenderMeshes) r->SetEnabled(false);
}

VL_REGISTER(IslandCreator) {
  vl::ComponentClass<IslandCreator>("IslandCreator")
      .Field("isNeedRenderMeshes", &IslandCreator::isNeedRenderMeshes);
}

}  // namespace game
