#pragma once
// A decal: a stamp painted into a PaintableSurface.
//
// The decal is a box centred on the hit point, oriented by the paint call's rotation and sized by scale: its
// local X and Y span the stamp's face and its local Z is the direction it is projected along. A texel is
// covered when its point on the surface lies inside that box and inside the shape on the box's XY face. A
// decal whose forward is tilted against the surface therefore stretches along the tilt, as a projected stamp
// does.
#include <glm/glm.hpp>

namespace vl {

enum class DecalShape {
  Circle,  // the ellipse inscribed in the X-Y face
  Square,  // the whole X-Y face
};

enum class DecalBlend {
  Paint,  // blends color over the texel (color's alpha is the paint's opacity)
  Erase,  // lowers the texel's alpha towards 0 (color's alpha is the eraser's strength); colour untouched
};

struct Decal {
  DecalShape shape = DecalShape::Circle;
  DecalBlend blend = DecalBlend::Paint;
  glm::vec4 color{0.0f, 0.0f, 0.0f, 1.0f};  // RGBA in [0, 1]
  glm::vec3 scale{1.0f};  // full size in metres along the decal's X, Y and Z (projection depth)
  float softness =
      0.0f;  // width of the fading rim as a fraction of the radius: 0 hard edge, 1 fades from the centre
};

}  // namespace vl
