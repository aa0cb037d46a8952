#pragma once
// SandboxPainter: leaves a track in a paintable sand plane. Each frame in which its object has moved, it
// stamps a decal through the painting kit where the object stands, projected straight down onto the plane
// (along the plane's normal) and turned with the object's heading, so a square stamp lines up with the
// vehicle. The marks stay for the life of the level.
//
// Painting happens in LateUpdate, after the fixed steps have moved the vehicle, so the stamp is where the
// frame draws it. Nothing is painted while the object is more than `reach` metres from the plane or off it.
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/paint/decal.h"

namespace vl {
class PaintableRenderer;
}

namespace game {

class SandboxPainter final : public vl::Component {
 public:
  // Authored.
  vl::Ref<vl::PaintableRenderer> surface;  // the sand it paints; without one it paints nothing
  vl::DecalShape shape = vl::DecalShape::Square;
  glm::vec4 color{0.62f, 0.48f, 0.3f, 1.0f};  // RGBA 0..1; alpha is the paint's opacity
  glm::vec2 size{1.4f, 0.6f};                 // metres across the object (its X) and along it (its Z)
  float depth = 0.4f;                         // metres the stamp reaches through the plane
  float softness = 0.0f;                      // 0 hard edge .. 1 fades from the centre
  int priority = 1;                           // 0..255; texels painted higher are left alone
  float reach = 1.5f;                         // metres above the plane the object may be and still paint
  float minDistance = 0.02f;                  // metres moved before the next stamp

  int stamps() const { return stamps_; }               // decals that reached the surface
  long long texelsPainted() const { return texels_; }  // texels written, summed over every stamp

  void Start() override;
  void LateUpdate() override;

 private:
  glm::vec3 lastStamp_{0.0f};
  bool hasStamped_ = false;
  int stamps_ = 0;
  long long texels_ = 0;
};

}  // namespace game
