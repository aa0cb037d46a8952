#pragma once
// Textures: RGBA8 images, rows top to bottom in memory as given, row 0 at v = 0.
#include <cstdint>

namespace vl {

enum class TextureFilter { Linear, Nearest };
enum class TextureWrap { Clamp, Repeat };

struct TextureOptions {
  TextureFilter filter = TextureFilter::Linear;
  TextureWrap wrap = TextureWrap::Clamp;
};

// Largest width or height the renderer accepts, in texels.
inline constexpr int kMaxTextureSize = 8192;

}  // namespace vl
