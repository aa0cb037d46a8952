#pragma once
// Painting decals into surfaces.
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/paint/decal.h"
#include "engine/render/paint/paintable_surface.h"

namespace vl {

// Paints decal into surface at the world hit point, oriented by rotation (the decal projects along
// rotation * +Z), with pressure 1. priority (clamped to 0..255) follows the surface's rule: texels painted
// with a higher priority are left alone. Returns the number of texels written.
//
// Paints nothing (and returns 0) when the decal misses the surface, when the surface is unmapped, when any
// component of decal.scale is not a positive finite number (a decal of scale zero is a valid no-op), or when
// the hit point or rotation is not finite.
int PaintDecal(PaintableSurface& surface, const glm::vec3& worldHitPoint, const glm::quat& rotation,
               const Decal& decal, int priority);

// One texel at decal coordinates `box` (the decal's box is [-1, 1] on each axis; z already tested): blends
// the decal's colour or erases by its coverage there, unless the texel holds a higher priority. True when
// the texel was written. For painters of other shapes of surface.
bool BlendDecalTexel(const Decal& decal, const glm::vec3& box, int priority, uint8_t* rgba,
                     uint8_t& texelPriority);

}  // namespace vl
