#pragma once
// Painting decals onto a sphere: the surface is wrapped round it as MakeSphere maps its texture (u round
// the vertical axis from +Z towards +X, v from the bottom pole at 0 to the top pole at 1), so what is
// painted here shows where it was painted on a MeshRenderer drawing the built-in sphere with the surface's
// texture.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/paint/decal.h"
#include "engine/render/paint/paintable_surface.h"

namespace vl {

// The point of a sphere of `radius` round the local origin that texel coordinates (x, y) of a surface of
// width x height cover (continuous: texel (i, j) spans [i, i+1) x [j, j+1)).
glm::vec3 SphereTexelToLocal(float x, float y, int width, int height, float radius);

// Paints decal at the world hit point on the sphere of `radius` round the origin of `sphereToWorld`, as
// PaintDecal does on a plane: a texel is covered when its point on the sphere lies inside the decal's box
// on the side facing the decal (the projection runs along rotation * +Z).
// Returns the texels written; 0 (nothing painted) for a decal of no finite positive scale, a hit point or
// rotation that is not finite, a radius that is not positive, or a decal that misses the sphere.
int PaintSphereDecal(PaintableSurface& surface, const glm::mat4& sphereToWorld, float radius,
                     const glm::vec3& worldHitPoint, const glm::quat& rotation, const Decal& decal,
                     int priority);

}  // namespace vl
