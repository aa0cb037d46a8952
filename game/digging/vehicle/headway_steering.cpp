/*
 * Steers towards a point and swerves when the distance stops shrinking. Axes must run once per
 * frame, since it counts both the blocked time and the swerve's remaining time from dt.
 */
#include "game/digging/vehicle/headway_steering.h"

#include <cmath>
#include <glm/geometric.hpp>

#include "game/digging/vehicle/dig_autoplay.h"

namespace game {

float HorizontalDistance(const glm::vec3& a, const glm::vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

void HeadwaySteering::Reset() {
  bestDistance_ = std::numeric_limits<float>::max();
  sinceProgress_ = 0.0f;
  sidestepLeft_ = 0.0f;
}

glm::vec2 HeadwaySteering::Axes(const glm::vec3& from, const glm::vec3& to, float dt, float stuckSeconds,
                                float sidestepSeconds, bool* sidestepped) {
  if (sidestepped) *sidestepped = false;
  const float distance = HorizontalDistance(from, to);
  glm::vec2 axes = DigAutoplay::SteerAxes(from, to);
  // A running sidestep skips the headway test, so stuck time does not build up meanwhile.
  if (sidestepLeft_ > 0.0f) {
    sidestepLeft_ -= dt;
    // Straight ahead (0, 1) with sign -1 becomes (-1.5, 1), normalized to about (-0.83, 0.55).
    axes = glm::normalize(axes + sidestepSign_ * 1.5f * glm::vec2(axes.y, -axes.x));
  } else if (distance < bestDistance_ - 0.05f) {  // 5 cm closer counts as headway
    bestDistance_ = distance;
    sinceProgress_ = 0.0f;
  } else if ((sinceProgress_ += dt) > stuckSeconds) {
    sidestepLeft_ = sidestepSeconds;
    sidestepSign_ = -sidestepSign_;
    sinceProgress_ = 0.0f;
    // Forgetting the closest distance lets the first frame after the sidestep count as headway.
    bestDistance_ = std::numeric_limits<float>::max();
    if (sidestepped) *sidestepped = true;
  }
  return axes;
}

}  // namespace game
