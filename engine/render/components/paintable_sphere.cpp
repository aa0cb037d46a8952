/*
 * Gives a sphere's MeshRenderer a material of its own whose texture can be painted. Paint changes
 * texels at once, LateUpdate uploads what has gathered over the frame, and OnDestroy detaches the
 * material before destroying it.
 */
#include "engine/render/components/paintable_sphere.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/render/components/mesh_renderer.h"
#include "engine/render/paint/paint_sphere_decal.h"
#include "engine/render/renderer.h"

namespace vl {

void PaintableSphere::Awake() {
  renderer_ = engine().Get<Renderer>();
  surface_ =
      std::make_unique<PaintableSurface>(textureWidth, textureHeight, TexelColor(fillColor), renderer_);
  target_ = gameObject().GetComponent<MeshRenderer>();
  if (!target_) LogError(gameObject().name() + ": PaintableSphere has no MeshRenderer to paint");
  if (renderer_ && target_) {
    MaterialDesc m;
    m.texture = surface_->texture();
    m.transparent = target_->transparent;
    m.lit = target_->lit;
    material_ = renderer_->CreateMaterial(m);
    target_->SetMaterial(material_);
  }
}

void PaintableSphere::Clear() {
  // Only the texels are reset; the painted_ total keeps counting.
  if (surface_) surface_->Clear(TexelColor(fillColor));
}

void PaintableSphere::LateUpdate() {
  if (surface_ && !surface_->dirtyRect().empty()) surface_->Upload();
}

void PaintableSphere::OnDestroy() {
  // Resets the target only if it still uses this material, so one set later by other code stays in
  // place.
  if (target_ && target_->customMaterial() == material_) target_->SetMaterial({});
  if (renderer_) renderer_->DestroyMaterial(material_);
  surface_.reset();  // frees its texture while the renderer is known to be there
  material_ = {};
  target_ = nullptr;
}

int PaintableSphere::Paint(const glm::vec3& hit, const glm::quat& rotation, const Decal& decal,
                           int priority) {
  if (!surface_ || (renderer_ && !renderer_->texturesShown())) return 0;  // texels nobody sees
  const int texels =
      PaintSphereDecal(*surface_, transform().LocalToWorld(), radius, hit, rotation, decal, priority);
  painted_ += texels;
  return texels;
}

}  // namespace vl
