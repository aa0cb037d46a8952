#pragma once
// PaintManager: paints decals of the texture-painting kit onto the paintable surfaces of the level (the sand
// planes' textures). One per game scene.
//
// A decal's authored scale is its size in metres for a requested scale of 1; DrawDecalInPosition multiplies
// it by the requested scale, so data can say "0.45 of the brush" (Params paintTransparentDecalScaleCoef)
// while the brush itself is sized for the level's vehicle.
#include <cstdint>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/physics/queries.h"
#include "engine/render/paint/decal.h"

namespace vl {
class PaintableRenderer;
}

namespace game {

class PaintManager : public vl::Component {
 public:
  static PaintManager* Instance;

  vl::Decal decalTransparent;      // the dug track (an erasing brush: dug sand shows the layers below)
  vl::Decal decalBackTransparent;  // kept for data; nothing paints with it
  vl::Decal decalSphereBrush;      // the track of a sand ball

  // Casts a ray from 1 m above `position` straight down, up to 8 m, against `mask`; at the first hit on a
  // paintable surface the decal is painted with `color` and its authored scale times `scale`, turned to look
  // along (`rotation` - the surface normal), with `priority` and pressure 1. A hit on a sand plane lets the
  // plane's shadow layers copy its texture. Returns the texels painted: 0 without a hit (nothing happens).
  int DrawDecalInPosition(const vl::Decal& decal, const glm::vec3& position, const glm::vec4& color,
                          uint32_t mask, const glm::vec3& scale, const glm::vec3& rotation, int priority = 0);

  // Paints `decal` in `color` (its authored scale times `scale`) right where a query hit: on a sand ball
  // (a PaintableSphere on the hit object) or a paintable surface, facing into the surface. Returns the texels
  // painted: 0 when the hit object is not paintable.
  int DrawDecalOnHit(const vl::Decal& decal, const vl::RaycastHit& hit, const glm::vec4& color,
                     const glm::vec3& scale, int priority = 0);

  // The mask of the layer "Paintable", every layer when the layer table has no such name (asked once).
  static uint32_t PaintableMask();

  int paintedCount() const { return painted_; }  // decals that hit a surface since creation

  void Awake() override;
  void OnDestroy() override;

 private:
  std::vector<vl::RaycastHit> hits_;  // reused by every paint
  int painted_ = 0;
};

// The surface a ray hit paints on: the sand plane behind a plane collider, else a PaintableRenderer on the
// hit object; nullptr when the object is not paintable.
vl::PaintableRenderer* PaintableOf(const vl::Collider& hit);

}  // namespace game
