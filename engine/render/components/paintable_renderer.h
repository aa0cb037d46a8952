#pragma once
// PaintableRenderer: a flat plane object with a PaintableSurface of its own, drawn with that surface as its
// texture. Decals painted at world points land on the plane where the object stands now; marks stay until
// Clear. Erased texels are transparent, so with `transparent` on (the default) they show what lies below.
//
// The plane is MakePlane(planeSize) in the object's local XZ, facing its +Y. The surface and, when the engine
// provides a Renderer, the mesh, texture and material are made at Awake and freed at OnDestroy; the Renderer
// must outlive the scene.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>

#include "engine/core/component.h"
#include "engine/render/handles.h"
#include "engine/render/paint/decal.h"
#include "engine/render/paint/paintable_surface.h"

namespace vl {

class Renderer;

class PaintableRenderer final : public Component {
 public:
  // Authored.
  int textureWidth = 512;  // texels
  int textureHeight = 512;
  glm::vec2 planeSize{10.0f, 10.0f};  // metres along local X and Z
  glm::vec4 fillColor{1.0f};          // the surface's texels before any paint, RGBA 0..1
  glm::vec4 color{1.0f};              // tint of the drawn plane
  bool transparent = true;
  bool lit = true;

  // Paints at a world hit point (see PaintDecal); returns the texels written. 0 before Awake, and 0 with
  // nothing painted while the renderer's textures are not shown (Renderer::texturesShown).
  int Paint(const glm::vec3& worldHitPoint, const glm::quat& rotation, const Decal& decal, int priority);
  void Clear();  // back to fillColor, priorities forgotten

  PaintableSurface* surface() { return surface_.get(); }  // nullptr before Awake
  TextureHandle texture() const;  // the painted texture, to share with other materials (shadow layers)
  MaterialHandle material() const { return material_; }  // null without a renderer
  MeshHandle planeMesh() const { return mesh_; }

  // Brings the surface's plane mapping up to date with the object's transform (Paint and rendering call it).
  void SyncPlane();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  std::unique_ptr<PaintableSurface> surface_;
  Renderer* renderer_ = nullptr;
  MeshHandle mesh_;
  MaterialHandle material_;
  uint64_t syncedChange_ = ~0ull;
};

}  // namespace vl
