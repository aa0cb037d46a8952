#include "game/digging/paintable_resource_plane.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/render/components/mesh_renderer.h"
#include "engine/render/components/paintable_renderer.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "game/digging/sources/island_creator.h"
#include "game/toolkit/component_registry.h"

namespace game {

// ---- PaintableResourcePlane ----

void PaintableResourcePlane::Enable() {
  vl::GameObject* root = _root ? _root.Get() : &gameObject();
  root->SetActive(true);
}

// Hiding is immediate too: a cleared plane has nothing left worth animating away.
void PaintableResourcePlane::Disable() { DisableInstantly(); }

void PaintableResourcePlane::DisableInstantly() {
  vl::GameObject* root = _root ? _root.Get() : &gameObject();
  root->SetActive(false);
}

// ---- PaintableResourcePlaneCollider ----

void PaintableResourcePlaneCollider::Awake() {
  ComponentRegistry<PaintableResourcePlaneCollider>::Register(gameObject(), this);
}

void PaintableResourcePlaneCollider::OnDestroy() {
  ComponentRegistry<PaintableResourcePlaneCollider>::Unregister(gameObject(), this);
}

// ---- PaintableResourcePlaneShadowsBase ----

glm::vec4 ShadowLayerColor(const glm::vec4& main, float darkerColorAmount, int index, bool gradient) {
  if (!gradient) return main;
  const float d = darkerColorAmount * static_cast<float>(index);
  return {main.r - d, main.g - d, main.b - d, main.a};
}

void PaintableResourcePlaneShadowsBase::Start() {
  if (!mainMeshRenderer) mainMeshRenderer = gameObject().GetComponent<vl::PaintableRenderer>();
  if (!islandCreator) islandCreator = gameObject().GetComponent<IslandCreator>();
  IslandCreator* island = islandCreator.Get();
  vl::MeshRenderer* islandMesh = island ? island->meshRenderer() : nullptr;
  innerMeshRenderers.clear();
  if (vl::GameObject* holder = shadowPlanesHolderTrans.Get())
    for (vl::Transform* child : holder->transform().children()) {
      auto* r = child->gameObject().GetComponent<vl::MeshRenderer>();
      if (!r) continue;
      innerMeshRenderers.push_back(r);
      if (!island) continue;
      // A shaped plane: each layer lies under the shape at its own depth, in the shape's outline.
      const glm::vec3 at = island->transform().position();
      child->SetPosition({at.x, child->position().y, at.z});
      child->SetRotation(island->transform().rotation());
      if (islandMesh) {
        r->mesh = islandMesh->mesh;
        r->SetMesh(islandMesh->customMesh());
      }
    }
  CopyTextureToInnerPlanes();
}

void PaintableResourcePlaneShadowsBase::CopyTextureToInnerPlanes() {
  vl::PaintableRenderer* main = mainMeshRenderer.Get();
  if (!main) return;
  // The layer colour is the renderer's per-object tint, so it follows the plane's colour at every call at
  // the cost of a few stores; the texture itself is shared, so paint reaches every layer without copying.
  const int count = static_cast<int>(innerMeshRenderers.size());
  for (int i = 0; i < count; ++i)
    if (vl::MeshRenderer* layer = innerMeshRenderers[static_cast<size_t>(i)])
      layer->color = ShadowLayerColor(main->color, darkerColorAmount, i, isNeedMakeInnerPlanesGradientDarker);
  if (copiedLayers_ == count) return;  // materials made already
  renderer_ = engine().Get<vl::Renderer>();
  const vl::TextureHandle texture = main->texture();
  if (!renderer_ || !texture.valid()) return;  // headless: nothing is drawn, so nothing to share
  materials_.reserve(innerMeshRenderers.size());
  for (size_t i = materials_.size(); i < innerMeshRenderers.size(); ++i) {
    vl::MaterialDesc desc;
    desc.texture = texture;
    desc.color = glm::vec4(1.0f);  // the layer's tint darkens it
    desc.alphaClip = 0.5f;         // dug texels are see-through on every layer
    desc.lit = main->lit;
    materials_.push_back(renderer_->CreateMaterial(desc));
    innerMeshRenderers[i]->SetMaterial(materials_.back());
  }
  copiedLayers_ = static_cast<int>(materials_.size());
}

void PaintableResourcePlaneShadowsBase::OnDestroy() {
  if (!renderer_) return;
  for (vl::MaterialHandle m : materials_) renderer_->DestroyMaterial(m);
  materials_.clear();
}

VL_REGISTER(PaintableResourcePlane) {
  vl::ComponentClass<PaintableResourcePlane>("PaintableResourcePlane")
      .Field("curResourceType", &PaintableResourcePlane::curResourceType)
      .Field("_root", &PaintableResourcePlane::_root);
  vl::ComponentClass<PaintableResourcePlaneCollider>("PaintableResourcePlaneCollider")
      .Field("paintableResourcePlaneShadowsBase",
             &PaintableResourcePlaneCollider::paintableResourcePlaneShadowsBase);
  vl::ComponentClass<PaintableResourcePlaneShadowsBase>("PaintableResourcePlaneShadowsBase")
      .Field("shadowPlanesHolderTrans", &PaintableResourcePlaneShadowsBase::shadowPlanesHolderTrans)
      .Field("mainMeshRenderer", &PaintableResourcePlaneShadowsBase::mainMeshRenderer)
      .Field("islandCreator", &PaintableResourcePlaneShadowsBase::islandCreator)
      .Field("isNeedMakeInnerPlanesGradientDarker",
             &PaintableResourcePlaneShadowsBase::isNeedMakeInnerPlanesGradientDarker)
      .Field("darkerColorAmount", &PaintableResourcePlaneShadowsBase::darkerColorAmount);
}

}  // namespace game
