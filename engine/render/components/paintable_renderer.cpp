/*
 * Ties a paintable texture to a flat plane object and keeps the two aligned. Awake builds the
 * surface first and then, if there is a renderer, the mesh and a material that samples the
 * surface's texture. Paint realigns the plane before it places a decal, and OnDestroy releases
 * everything.
 */
#include "engine/render/components/paintable_renderer.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/components/render_system.h"
#include "engine/render/paint/paint_decal.h"
#include "engine/render/renderer.h"

namespace vl {

void PaintableRenderer::Awake() {
  renderer_ = engine().Get<Renderer>();
  surface_ =
      std::make_unique<PaintableSurface>(textureWidth, textureHeight, TexelColor(fillColor), renderer_);
  if (renderer_) {
    mesh_ = renderer_->CreateMesh(MakePlane(planeSize));
    MaterialDesc m;
    m.texture = surface_->texture();
    m.transparent = transparent;
    m.alphaClip = transparent ? 0.0f : 0.5f;  // opaque planes still let erased texels through
    m.lit = lit;
    material_ = renderer_->CreateMaterial(m);
  }
  SyncPlane();
}

void PaintableRenderer::OnEnable() { RenderSystem::Ensure(scene()).Add(*this); }
// Looks the system up without creating it, unlike OnEnable, and does nothing if it is absent.
void PaintableRenderer::OnDisable() {
  if (RenderSystem* s = scene().GetSystem<RenderSystem>()) s->Remove(*this);
}

void PaintableRenderer::OnDestroy() {
  if (renderer_) {
    renderer_->DestroyMaterial(material_);
    renderer_->DestroyMesh(mesh_);
  }
  surface_.reset();  // frees its texture while the renderer is known to be there
  material_ = {};
  mesh_ = {};
}

void PaintableRenderer::SyncPlane() {
  // The change count makes repeated calls cheap. It starts at the largest 64-bit value, so the
  // first call after Awake does the mapping.
  if (!surface_ || syncedChange_ == transform().changeCount()) return;
  surface_->SetPlane(transform().LocalToWorld(), planeSize);
  syncedChange_ = transform().changeCount();
}

int PaintableRenderer::Paint(const glm::vec3& hit, const glm::quat& rotation, const Decal& decal,
                             int priority) {
  if (!surface_ || (renderer_ && !renderer_->texturesShown())) return 0;  // texels nobody sees
  SyncPlane();
  return PaintDecal(*surface_, hit, rotation, decal, priority);
}

void PaintableRenderer::Clear() {
  if (surface_) surface_->Clear(TexelColor(fillColor));
}

TextureHandle PaintableRenderer::texture() const { return surface_ ? surface_->texture() : TextureHandle{}; }

}  // namespace vl
