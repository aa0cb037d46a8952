/*
 * Stamps a decal box into a flat paintable surface. PaintDecal rejects unusable input, bounds the
 * box in texel space, then walks those texels in decal coordinates, where the box spans -1 to 1.
 * BlendDecalTexel decides shape coverage and priority and edits the bytes in place. The surface
 * needs a successful SetPlane first, and the written region goes to MarkDirty so that a later
 * Upload sends it.
 */
#include "engine/render/paint/paint_decal.h"

#include <algorithm>
#include <cmath>

namespace vl {
namespace {

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Infinity also becomes 0, not 1, so a non-finite opacity leaves the colour unchanged.
float Unit(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

// Adding 0.5 rounds to nearest; the clamp comes first, so the largest value is 255.5, which
// truncates to 255 and cannot wrap.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f); }

}  // namespace

bool BlendDecalTexel(const Decal& decal, const glm::vec3& d, int priority, uint8_t* p,
                     uint8_t& texelPriority) {
  const float softness = Unit(decal.softness);
  // Both measures reach 1 at the edge of the face: distance from the centre for the circle, the
  // larger of the two offsets for the square.
  const float r = decal.shape == DecalShape::Circle ? std::sqrt(d.x * d.x + d.y * d.y)
                                                    : std::max(std::abs(d.x), std::abs(d.y));
  // With softness 0.5, r = 0.5 gives 1, r = 0.75 gives 0.5 and r = 1 gives 0. Softness 0 takes the
  // other branch, which avoids dividing by zero.
  const float coverage =
      softness > 0.0f ? std::clamp((1.0f - r) / softness, 0.0f, 1.0f) : (r <= 1.0f ? 1.0f : 0.0f);
  if (coverage <= 0.0f) return false;
  const uint8_t level = static_cast<uint8_t>(std::clamp(priority, 0, 255));
  if (texelPriority > level) return false;
  // Erasing claims the texel too, so a later paint of lower priority cannot refill the hole. This
  // happens even when the opacity is 0, and the texel still counts as written.
  texelPriority = level;
  const float w = coverage * Unit(decal.color.a);
  if (decal.blend == DecalBlend::Paint) {
    const glm::vec3 paint = glm::vec3(Unit(decal.color.r), Unit(decal.color.g), Unit(decal.color.b)) * 255.0f;
    p[0] = ToByte(p[0] + (paint.r - p[0]) * w);
    p[1] = ToByte(p[1] + (paint.g - p[1]) * w);
    p[2] = ToByte(p[2] + (paint.b - p[2]) * w);
    // Alpha moves towards opaque by the same weight: 100 at w = 0.5 becomes 178.
    p[3] = ToByte(p[3] + (255.0f - p[3]) * w);
  } else {
    p[3] = ToByte(p[3] * (1.0f - w));
  }
  return true;
}

int PaintDecal(PaintableSurface& surface, const glm::vec3& hit, const glm::quat& rotation, const Decal& decal,
               int priority) {
  if (!surface.mapped() || !Finite(hit)) return 0;
  const glm::vec3 s = decal.scale;
  if (!(Finite(s) && s.x > 0 && s.y > 0 && s.z > 0)) return 0;
  const float qlen = glm::length(rotation);
  // A quaternion this short has no usable direction, and normalising it would divide by almost
  // zero.
  if (!std::isfinite(qlen) || qlen < 1e-6f) return 0;
  const glm::quat q = rotation / qlen;

  // Decal axes scaled so that the box is the unit cube [-1, 1]^3 in decal coordinates.
  const glm::vec3 ax = (q * glm::vec3(1, 0, 0)) / (0.5f * s.x);
  // For s.y = 0.5 this axis has length 4, so a point 0.25 m from the hit along it gets coordinate
  // 1, the face's edge.
  const glm::vec3 ay = (q * glm::vec3(0, 1, 0)) / (0.5f * s.y);
  const glm::vec3 az = (q * glm::vec3(0, 0, 1)) / (0.5f * s.z);
  const auto toDecal = [&](const glm::vec3& d) {
    return glm::vec3(glm::dot(d, ax), glm::dot(d, ay), glm::dot(d, az));
  };

  // Texels whose centres can lie in the box: the box's corners projected onto the plane bound them.
  glm::vec2 lo(INFINITY), hi(-INFINITY);
  const glm::vec3 hx = q * glm::vec3(0.5f * s.x, 0, 0), hy = q * glm::vec3(0, 0.5f * s.y, 0),
                  hz = q * glm::vec3(0, 0, 0.5f * s.z);
  // The three bits of c pick the signs: c = 5 gives +hx, -hy, +hz.
  for (int c = 0; c < 8; ++c) {
    const glm::vec3 corner = hit + ((c & 1) ? hx : -hx) + ((c & 2) ? hy : -hy) + ((c & 4) ? hz : -hz);
    const glm::vec2 t = surface.WorldToTexel(corner);
    lo = glm::min(lo, t);
    hi = glm::max(hi, t);
  }
  if (!(std::isfinite(lo.x) && std::isfinite(lo.y) && std::isfinite(hi.x) && std::isfinite(hi.y))) return 0;
  // Centre of texel i is at i + 0.5; one texel of slack for rounding, the exact test below decides.
  const int x0 = std::max(0, static_cast<int>(std::floor(std::max(lo.x, -1.0f) - 0.5f)) - 1);
  // For lo.y = 10.2 this gives floor(9.7) - 1 = 8.
  const int y0 = std::max(0, static_cast<int>(std::floor(std::max(lo.y, -1.0f) - 0.5f)) - 1);
  // Exclusive end; the cap keeps a huge upper bound within int range before the cast.
  const int x1 = std::min(surface.width(), static_cast<int>(std::ceil(std::min(hi.x, 1e7f) + 0.5f)) + 1);
  const int y1 = std::min(surface.height(), static_cast<int>(std::ceil(std::min(hi.y, 1e7f) + 0.5f)) + 1);
  if (x0 >= x1 || y0 >= y1) return 0;

  // Decal coordinates are affine in the texel indices: start at (x0, y0) and step.
  const glm::vec3 stepI = toDecal(surface.worldStepX());
  // A step is a difference between points, so the hit is not subtracted here, only from the start.
  const glm::vec3 stepJ = toDecal(surface.worldStepY());
  const glm::vec3 start = toDecal(surface.TexelCenterToWorld(x0, y0) - hit);

  uint8_t* pixels = surface.mutablePixels();
  uint8_t* priorities = surface.mutablePriorities();
  const int width = surface.width();

  int written = 0;
  // Starts inside out, so the first written texel sets all four sides.
  TexelRect touched{x1, y1, x0, y0};
  for (int j = y0; j < y1; ++j) {
    const glm::vec3 row = start + static_cast<float>(j - y0) * stepJ;
    for (int i = x0; i < x1; ++i) {
      // Recomputed rather than accumulated, so a wide decal does not drift at its far edge.
      const glm::vec3 d = row + static_cast<float>(i - x0) * stepI;
      // Only depth is tested here; BlendDecalTexel rejects points outside the face.
      if (std::abs(d.z) > 1.0f) continue;
      const size_t t = static_cast<size_t>(j) * width + i;
      if (!BlendDecalTexel(decal, d, priority, &pixels[t * 4], priorities[t])) continue;
      ++written;
      touched = {std::min(touched.x0, i), std::min(touched.y0, j), std::max(touched.x1, i + 1),
                 std::max(touched.y1, j + 1)};
    }
  }
  if (written > 0) surface.MarkDirty(touched);
  return written;
}

}  // namespace vl
