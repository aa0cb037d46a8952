#include "game/digging/paintable_resource_plane.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/render/components/mesh_renderer.h"
#include "engine/render/components/paintable_renderer.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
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
  innerMeshRenderers.clear();
  if (vl::GameObject* holder = shadowPlanesHolderTrans.Get())
    for (vl::Transform* child : holder->transform().children())
      if (auto* r = child->gameObject().GetComponent<vl::MeshRenderer>()) innerMeshRenderers.push_back(r);
  CopyTextureToInnerPlanes();
}

void PaintableResourcePlaneShadowsBase::CopyTextureToInnerPlanes() {
  if (copiedLayers_ == static_cast<int>(innerMeshRenderers.size())) return;  // made already: texture shared
  vl::PaintableRenderer* main = mainMeshRenderer.Get();
  if (!main) return;
  renderer_ = engine().Get<vl::Renderer>();
  const vl::TextureHandle texture = main->texture();
  if (!renderer_ || !texture.valid()) return;  // headless: nothing is drawn, so nothing to share
  materials_.reserve(innerMeshRenderers.size());
  for (size_t i = materials_.size(); i < innerMeshRenderers.size(); ++i) {
    vl::MaterialDesc desc;
    desc.texture = texture;
    desc.color = ShadowLayerColor(main->color, darkerColorAmount, static_cast<int>(i),
                                  isNeedMakeInnerPlanesGradientDarker);
    desc.alphaClip = 0.5f;  // dug texels are see-through on every layer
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
      .Field("isNeedMakeInnerPlanesGradientDarker",
             &PaintableResourcePlaneShadowsBase::isNeedMakeInnerPlanesGradientDarker)
      .Field("darkerColorAmount", &PaintableResourcePlaneShadowsBase::darkerColorAmount);
}

}  // namespace game
