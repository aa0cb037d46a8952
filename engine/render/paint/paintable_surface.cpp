/*
 * Keeps colour and priority per texel in CPU memory, maps a world-space plane onto the texel grid,
 * and tracks one rectangle of changes. Painters write through the mutable pointers and then call
 * MarkDirty, which grows that rectangle; Upload sends it to the texture and resets it. SetPlane
 * must succeed before world points can be converted, while pixel access and uploading work without
 * it.
 */
#include "engine/render/paint/paintable_surface.h"

#include <fmt/format.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/render/renderer.h"

namespace vl {

// Half intensity gives 0.5 * 255 + 0.5 = 128.
glm::u8vec4 TexelColor(const glm::vec4& color) {
  const auto channel = [](float v) {
    return static_cast<uint8_t>(std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f : 0.0f);
  };
  return {channel(color.r), channel(color.g), channel(color.b), channel(color.a)};
}

PaintableSurface::PaintableSurface(int width, int height, glm::u8vec4 fill, Renderer* renderer)
    : renderer_(renderer) {
  if (width < 1 || height < 1 || width > kMaxTextureSize || height > kMaxTextureSize) {
    LogError(
        fmt::format("paint: surface size {}x{} is outside 1..{}; clamped", width, height, kMaxTextureSize));
  }
  width_ = std::clamp(width, 1, kMaxTextureSize);
  height_ = std::clamp(height, 1, kMaxTextureSize);
  // Widening before the multiplication keeps the byte count out of int arithmetic.
  pixels_.resize(static_cast<size_t>(width_) * height_ * 4);
  priorities_.resize(static_cast<size_t>(width_) * height_);
  Clear(fill);
  if (renderer_) {
    // The texture is created from the filled pixels, so the region Clear marked is dropped;
    // otherwise the first Upload would send the whole image again.
    texture_ = renderer_->CreateTexture(width_, height_, pixels_.data());
    dirty_ = {};
  }
}

PaintableSurface::~PaintableSurface() {
  // The renderer is held by plain pointer and must outlive the surface.
  if (renderer_) renderer_->DestroyTexture(texture_);
}

void PaintableSurface::SetPlane(const glm::mat4& planeToWorld, glm::vec2 planeSize) {
  // Cleared first, so each early return below leaves the surface unmapped even if an earlier plane
  // was valid.
  mapped_ = false;
  if (!(std::isfinite(planeSize.x) && std::isfinite(planeSize.y) && planeSize.x > 0 && planeSize.y > 0))
    return;
  // w = 0 leaves out the translation, since this is a direction: a 10 m side over 100 texels steps
  // 0.1 m before any scale in the transform.
  const glm::vec3 stepX = glm::vec3(planeToWorld * glm::vec4(planeSize.x / width_, 0, 0, 0));
  const glm::vec3 stepY = glm::vec3(planeToWorld * glm::vec4(0, 0, planeSize.y / height_, 0));
  const glm::vec3 origin =
      glm::vec3(planeToWorld * glm::vec4(-0.5f * planeSize.x, 0, -0.5f * planeSize.y, 1));
  glm::vec3 n = glm::cross(stepY, stepX);  // +Z cross +X = +Y for an unrotated plane
  // The cross product's length is the world area of one texel. It is zero when the transform
  // flattens the plane, and the matrix inverted below would then be singular.
  const float area = glm::length(n);
  if (!std::isfinite(area) || !std::isfinite(glm::dot(origin, origin)) || area < 1e-12f) return;
  n /= area;
  // Texel space: x along stepX, y along stepY, and the middle coordinate the distance from the plane in
  // metres.
  const glm::mat4 texelToWorld(glm::vec4(stepX, 0), glm::vec4(n, 0), glm::vec4(stepY, 0),
                               glm::vec4(origin, 1));
  worldToTexel_ = glm::inverse(texelToWorld);
  origin_ = origin;
  stepX_ = stepX;
  stepY_ = stepY;
  normal_ = n;
  mapped_ = true;
}

glm::vec2 PaintableSurface::WorldToTexel(const glm::vec3& world) const {
  // NaN fails the range comparisons in WorldToTexelIndex, so that method needs no mapped check of
  // its own.
  if (!mapped_) return glm::vec2(std::numeric_limits<float>::quiet_NaN());
  const glm::vec4 t = worldToTexel_ * glm::vec4(world, 1.0f);
  return {t.x, t.z};
}

bool PaintableSurface::WorldToTexelIndex(const glm::vec3& world, glm::ivec2& texel) const {
  const glm::vec2 t = WorldToTexel(world);
  if (!(t.x >= 0 && t.y >= 0 && t.x < width_ && t.y < height_)) return false;  // also false for NaN
  // Truncation equals floor here because negative coordinates were already rejected.
  texel = {static_cast<int>(t.x), static_cast<int>(t.y)};
  return true;
}

glm::vec3 PaintableSurface::TexelCenterToWorld(int x, int y) const {
  // Does not check the mapping: without a valid plane it uses whatever origin and steps are
  // stored.
  return origin_ + (x + 0.5f) * stepX_ + (y + 0.5f) * stepY_;
}

glm::u8vec4 PaintableSurface::Pixel(int x, int y) const {
  assert(x >= 0 && y >= 0 && x < width_ && y < height_);
  const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

uint8_t PaintableSurface::Priority(int x, int y) const {
  assert(x >= 0 && y >= 0 && x < width_ && y < height_);
  return priorities_[static_cast<size_t>(y) * width_ + x];
}

void PaintableSurface::Clear(glm::u8vec4 fill) {
  for (size_t i = 0; i < pixels_.size(); i += 4) {
    pixels_[i] = fill.r;
    pixels_[i + 1] = fill.g;
    pixels_[i + 2] = fill.b;
    pixels_[i + 3] = fill.a;
  }
  // Priority 0 lets a paint of any priority land again.
  std::fill(priorities_.begin(), priorities_.end(), uint8_t{0});
  dirty_ = {0, 0, width_, height_};
}

bool PaintableSurface::CopyFrom(const PaintableSurface& source) {
  // Copying onto itself changes nothing, so no upload is queued.
  if (&source == this) return true;
  if (source.width_ != width_ || source.height_ != height_) {
    LogError(fmt::format("paint: cannot copy a {}x{} surface into a {}x{} one", source.width_, source.height_,
                         width_, height_));
    return false;
  }
  pixels_ = source.pixels_;  // same size: no reallocation
  priorities_ = source.priorities_;
  // The destination keeps its own texture and plane, so its texture needs the whole image again.
  dirty_ = {0, 0, width_, height_};
  return true;
}

void PaintableSurface::MarkDirty(const TexelRect& r) {
  const TexelRect c{std::max(r.x0, 0), std::max(r.y0, 0), std::min(r.x1, width_), std::min(r.y1, height_)};
  if (c.empty()) return;
  if (dirty_.empty()) {
    dirty_ = c;
    return;
  }
  // One bounding box covers both regions: 2x2 stamps at (0, 0) and (8, 8) give a 10x10 upload of
  // 100 texels.
  dirty_ = {std::min(dirty_.x0, c.x0), std::min(dirty_.y0, c.y0), std::max(dirty_.x1, c.x1),
            std::max(dirty_.y1, c.y1)};
}

int PaintableSurface::Upload() {
  if (dirty_.empty()) return 0;
  const TexelRect r = dirty_;
  // Reset before the renderer check, so a CPU-only surface also forgets its changes, and returns
  // 0.
  dirty_ = {};
  if (!renderer_) return 0;
  // Points at the rectangle's first texel inside the full image; width_ is passed along because
  // consecutive rows lie a full image row apart.
  const uint8_t* first = &pixels_[(static_cast<size_t>(r.y0) * width_ + r.x0) * 4];
  renderer_->UpdateTexture(texture_, r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0, first, width_);
  return r.area();
}

}  // namespace vl
