#pragma once
// A paintable surface: an RGBA8 image kept on the CPU, with a texture of its own that receives the painted
// region once per frame (Upload), and the mapping from world points on a flat plane to its texels.
//
// The plane is the one MakePlane builds: local X in [-size.x/2, size.x/2] and local Z in [-size.y/2,
// size.y/2] at local Y = 0, under a world transform (position, rotation, any scale). u runs along +X and v
// along +Z; texel (x, y) covers u in [x/width, (x+1)/width) and v likewise, its centre at (x + 0.5, y + 0.5)
// / size.
//
// Each texel also keeps the priority it was last painted with (0..255, 0 when cleared): a paint of lower
// priority never overwrites a texel painted with a higher one; equal priority overwrites. Marks stay until
// Clear. A texel whose alpha is 0 is transparent, so a surface drawn with a transparent material (or with
// alphaClip) shows whatever lies below it where it was erased.
#include <cstdint>
#include <glm/glm.hpp>
#include <span>
#include <vector>

#include "engine/render/handles.h"
#include "engine/render/texture.h"

namespace vl {

class Renderer;

// A colour with channels in 0..1 as a texel: each channel clamped and rounded, a non-finite one 0.
glm::u8vec4 TexelColor(const glm::vec4& color);

// Texel rectangle, x0/y0 inclusive, x1/y1 exclusive. Empty when x0 >= x1 or y0 >= y1.
struct TexelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x0 >= x1 || y0 >= y1; }
  int area() const { return empty() ? 0 : (x1 - x0) * (y1 - y0); }
};

class PaintableSurface {
 public:
  // width x height texels (each clamped to 1..kMaxTextureSize, with an error logged when out of range), all
  // filled with fill. With a renderer the surface creates its texture there; without one it is CPU only.
  PaintableSurface(int width, int height, glm::u8vec4 fill = {255, 255, 255, 255},
                   Renderer* renderer = nullptr);
  ~PaintableSurface();
  PaintableSurface(const PaintableSurface&) = delete;
  PaintableSurface& operator=(const PaintableSurface&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  TextureHandle texture() const {
    return texture_;
  }  // null without a renderer; share it with other materials

  // --- Mapping
  // ---------------------------------------------------------------------------------------------- The
  // plane's local-to-world transform and its local size in metres (see above). A size that is not positive
  // and finite, or a transform that flattens the plane, leaves the surface unmapped: it then paints nothing.
  void SetPlane(const glm::mat4& planeToWorld, glm::vec2 planeSize);
  bool mapped() const { return mapped_; }
  // Continuous texel coordinates of the world point projected onto the plane along its normal (x along u,
  // y along v; texel (i, j) spans [i, i+1) x [j, j+1)). NaN when unmapped.
  glm::vec2 WorldToTexel(const glm::vec3& world) const;
  // The texel holding the projected point; false when it falls outside the surface or it is unmapped.
  bool WorldToTexelIndex(const glm::vec3& world, glm::ivec2& texel) const;
  glm::vec3 TexelCenterToWorld(int x, int y) const;
  // World-space position of texel coordinates (0, 0) and the world step of one texel along x and along y.
  const glm::vec3& worldOrigin() const { return origin_; }
  const glm::vec3& worldStepX() const { return stepX_; }
  const glm::vec3& worldStepY() const { return stepY_; }
  const glm::vec3& worldNormal() const { return normal_; }  // unit; the plane's +Y in world

  // --- Pixels
  // -----------------------------------------------------------------------------------------------
  glm::u8vec4 Pixel(int x, int y) const;                       // asserts inside
  uint8_t Priority(int x, int y) const;                        // asserts inside
  std::span<const uint8_t> pixels() const { return pixels_; }  // rows of width * 4 bytes, row 0 at v = 0
  // Fills every texel, resets every priority to 0 and marks the whole surface for upload.
  void Clear(glm::u8vec4 fill);
  // Takes source's pixels and priorities (the shadow layers of a sand plane show the same dug pattern).
  // Sizes must match: otherwise nothing changes and false is returned with an error logged.
  bool CopyFrom(const PaintableSurface& source);

  // --- Upload
  // -----------------------------------------------------------------------------------------------
  const TexelRect& dirtyRect() const { return dirty_; }  // changed since the last Upload
  // Sends the changed region to the texture (one UpdateTexture call) and clears it. Returns the texels sent.
  int Upload();

  // --- For painters
  // -----------------------------------------------------------------------------------------
  uint8_t* mutablePixels() { return pixels_.data(); }
  uint8_t* mutablePriorities() { return priorities_.data(); }
  void MarkDirty(const TexelRect& rect);  // clipped to the surface

 private:
  int width_ = 1;
  int height_ = 1;
  std::vector<uint8_t> pixels_;
  std::vector<uint8_t> priorities_;
  TexelRect dirty_;
  Renderer* renderer_ = nullptr;
  TextureHandle texture_;

  bool mapped_ = false;
  glm::mat4 worldToTexel_{1.0f};  // world -> (texel x, distance along the normal, texel y)
  glm::vec3 origin_{0.0f}, stepX_{0.0f}, stepY_{0.0f}, normal_{0.0f, 1.0f, 0.0f};
};

}  // namespace vl
