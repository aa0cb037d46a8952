#pragma once
// Sand planes: the diggable fields of a level. Each is a paintable plane (its texture shows the dug track),
// a one-floor cell grid over it (the diggable sand cells) and the colliders that outline it, all under one
// object that carries the PaintableResourcePlane and its resource type.
//
//   PaintableResourcePlane              the plane's sand kind and its show / hide switch
//   PaintableResourcePlaneCollider      on each collider of the plane's surface: how a decal hit finds the
//   plane PaintableResourcePlaneShadowsBase   on the painted plane: the darker layers stacked beneath it
#include <glm/vec4.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/handles.h"
#include "game/digging/resource_type.h"

namespace vl {
class MeshRenderer;
class PaintableRenderer;
class Renderer;
}  // namespace vl

namespace game {

class PaintableResourcePlane : public vl::Component {
 public:
  ResourceType curResourceType = ResourceType::YELLOW;  // the sand this plane yields
  vl::Ref<vl::GameObject> _root;  // what Enable / Disable show and hide; none: own object

  void Enable();
  void Disable();
  void DisableInstantly();
};

class PaintableResourcePlaneShadowsBase;
class IslandCreator;

class PaintableResourcePlaneCollider : public vl::Component {
 public:
  vl::Ref<PaintableResourcePlaneShadowsBase> paintableResourcePlaneShadowsBase;

  void Awake() override;  // registers in the component registry so a decal hit finds this plane
  void OnDestroy() override;
};

// The layers beneath a sand plane: copies of its painted texture, each darker than the one above, so a dug
// track shows depth at its rims. The layers are MeshRenderers under shadowPlanesHolderTrans that draw the
// main plane's own texture; paint therefore shows on every layer at once and copying costs a few colour
// stores per decal once the layer materials exist. Layer i (0 = the first under the plane) is tinted with the
// plane's colour minus darkerColorAmount x i on red, green and blue.
class PaintableResourcePlaneShadowsBase : public vl::Component {
 public:
  vl::Ref<vl::GameObject> shadowPlanesHolderTrans;    // parent of the layers
  vl::Ref<vl::PaintableRenderer> mainMeshRenderer;    // the painted plane; its own object's when unset
  vl::Ref<IslandCreator> islandCreator;               // optional shape; its own object's when unset
  std::vector<vl::MeshRenderer*> innerMeshRenderers;  // taken at start, in child order
  bool isNeedMakeInnerPlanesGradientDarker = true;
  float darkerColorAmount = 0.06f;  // taken off red, green and blue per layer below the first

  // Gives every layer the main plane's painted texture and its darkened colour. Called after each decal
  // painted on the plane; the first call with a live texture makes the layer materials, later calls find
  // them made.
  void CopyTextureToInnerPlanes();
  int copiedLayerCount() const { return copiedLayers_; }  // layers that show the painted texture

  void Start() override;
  void OnDestroy() override;

 private:
  vl::Renderer* renderer_ = nullptr;
  std::vector<vl::MaterialHandle> materials_;
  int copiedLayers_ = 0;
};

// Colour of shadow layer `index` (0 = the first under the plane) under a plane of colour `main`.
glm::vec4 ShadowLayerColor(const glm::vec4& main, float darkerColorAmount, int index, bool gradient);

}  // namespace game
