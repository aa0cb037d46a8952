#pragma once
// Materials: how a mesh's surface is shaded. A material is shared by every draw that names it; per-object
// variation comes from the colour tint given with each draw (Renderer::Submit), so a thousand pieces of
// different colours still share one material and one batch.
#include <glm/glm.hpp>

#include "engine/render/handles.h"

namespace vl {

struct MaterialDesc {
  glm::vec4 color{1.0f};  // RGBA in [0, 1]; the drawn colour is color * the draw's tint * the texture
  TextureHandle texture;  // optional; null = untextured
  bool transparent =
      false;               // alpha-blended, drawn after the opaque pass, back to front, without depth writes
  float alphaClip = 0.0f;  // in the opaque pass, fragments with alpha below this are discarded (0 = off)
  bool lit = true;         // false: the colour as is, no light, no ambient (fog still applies)
};

}  // namespace vl
