#pragma once
// PaintableSphere: gives the MeshRenderer on its object (the built-in sphere) a paintable texture of its
// own, wrapped round the sphere, so decals painted at world points on the ball stay where they landed and
// turn with it. The texture starts as fillColor; the renderer's colour still tints it.
//
// The surface and, when the engine provides a Renderer, the texture and material are made at Awake and
// freed at OnDestroy; painted texels reach the texture once per frame (LateUpdate).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>

#include "engine/core/component.h"
#include "engine/render/handles.h"
#include "engine/render/paint/decal.h"
#include "engine/render/paint/paintable_surface.h"

namespace vl {

class MeshRenderer;
class Renderer;

class PaintableSphere final : public Component {
 public:
  // Authored.
  int textureWidth = 64;   // texels round the sphere
  int textureHeight = 32;  // texels from pole to pole
  float radius = 0.5f;     // of the sphere in the object's local space (the built-in sphere's)
  glm::vec4 fillColor{1.0f};

  // Paints at a world hit point (see PaintSphereDecal); returns the texels written. 0 before Awake, and 0
  // with nothing painted while the renderer's textures are not shown (Renderer::texturesShown).
  int Paint(const glm::vec3& worldHitPoint, const glm::quat& rotation, const Decal& decal, int priority);
  int paintedTexels() const { return painted_; }  // since Awake
  void Clear();  // every paint gone: the texture back to fillColor (a pooled ball used again)
  PaintableSurface* surface() { return surface_.get(); }
  MaterialHandle material() const { return material_; }  // null without a renderer

  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  std::unique_ptr<PaintableSurface> surface_;
  Renderer* renderer_ = nullptr;
  MaterialHandle material_;
  MeshRenderer* target_ = nullptr;
  int painted_ = 0;
};

}  // namespace vl
