#pragma once
// IslandCreator: the shape of a sand plane that is not a plain rectangle. The mesh is authored with the
// level (a MeshRenderer on the same object); at run time the creator only hides that renderer, unless
// isNeedRenderMeshes is set, and lends its position, rotation and mesh to the plane's shadow layers.
#include "engine/core/component.h"

namespace vl {
class MeshRenderer;
}

namespace game {

class IslandCreator : public vl::Component {
 public:
  bool isNeedRenderMeshes = false;  // keep drawing the shape itself (the plane usually draws it)

  vl::MeshRenderer* meshRenderer() const;  // the shape's renderer, or nullptr

  void Awake() override;
};

}  // namespace game
