/*
 * Stamps a decal onto a ball whose texture is wrapped by longitude and latitude. Texel centres are
 * placed on the sphere by SphereTexelToLocal, taken to world space and then to decal coordinates,
 * and BlendDecalTexel does the blending and the priority check. The surface lends only its size
 * and buffers: its plane mapping is not used, so SetPlane need not have been called.
 */
#include "engine/render/paint/paint_sphere_decal.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/render/paint/paint_decal.h"

namespace vl {
namespace {

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// At x = width / 4 and y = height / 2 both angles are a quarter turn, giving (radius, 0, 0); y = 0
// gives the bottom pole.
glm::vec3 SphereTexelToLocal(float x, float y, int width, int height, float radius) {
  const float a = glm::two_pi<float>() * x / static_cast<float>(width);
  const float phi = glm::pi<float>() * (1.0f - y / static_cast<float>(height));  // 0 at the top pole
  const float s = std::sin(phi);
  return radius * glm::vec3(s * std::sin(a), std::cos(phi), s * std::cos(a));
}

int PaintSphereDecal(PaintableSurface& surface, const glm::mat4& sphereToWorld, float radius,
                     const glm::vec3& hit, const glm::quat& rotation, const Decal& decal, int priority) {
  if (!Finite(hit) || !(std::isfinite(radius) && radius > 0.0f)) return 0;
  const glm::vec3 s = decal.scale;
  if (!(Finite(s) && s.x > 0 && s.y > 0 && s.z > 0)) return 0;
  const float qlen = glm::length(rotation);
  if (!std::isfinite(qlen) || qlen < 1e-6f) return 0;
  const glm::quat q = rotation / qlen;
  // Half the size maps to 1, the range BlendDecalTexel expects.
  const glm::vec3 ax = (q * glm::vec3(1, 0, 0)) / (0.5f * s.x);
  const glm::vec3 ay = (q * glm::vec3(0, 1, 0)) / (0.5f * s.y);
  const glm::vec3 forward = q * glm::vec3(0, 0, 1);
  const glm::vec3 az = forward / (0.5f * s.z);

  // A few thousand texels on a ball: every one is tested, no bounds worth computing.
  const int width = surface.width(), height = surface.height();
  uint8_t* pixels = surface.mutablePixels();
  uint8_t* priorities = surface.mutablePriorities();
  int written = 0;
  TexelRect touched{width, height, 0, 0};
  for (int j = 0; j < height; ++j) {
    for (int i = 0; i < width; ++i) {
      // The half offset samples texel centres, which also keeps samples off the poles, where a
      // whole row would share one point.
      const glm::vec3 local = SphereTexelToLocal(i + 0.5f, j + 0.5f, width, height, radius);
      // w = 1 applies the translation here; the facing test below uses the 3x3 part alone, since
      // it needs the direction from the sphere's centre. With forward pointing down, the top of
      // the ball gives a negative dot product and is kept.
      const glm::vec3 d = glm::vec3(sphereToWorld * glm::vec4(local, 1.0f)) - hit;
      const glm::vec3 box(glm::dot(d, ax), glm::dot(d, ay), glm::dot(d, az));
      // Only the side the decal is projected onto: a deep box would also stain the far side of a small ball.
      if (std::abs(box.z) > 1.0f || glm::dot(glm::mat3(sphereToWorld) * local, forward) > 0.0f) continue;
      const size_t t = static_cast<size_t>(j) * width + i;
      if (!BlendDecalTexel(decal, box, priority, pixels + t * 4, priorities[t])) continue;
      ++written;
      // A decal across the seam writes columns near both 0 and width - 1, so the rectangle then
      // spans nearly the full width.
      touched = {std::min(touched.x0, i), std::min(touched.y0, j), std::max(touched.x1, i + 1),
                 std::max(touched.y1, j + 1)};
    }
  }
  if (written > 0) surface.MarkDirty(touched);
  return written;
}

}  // namespace vl
