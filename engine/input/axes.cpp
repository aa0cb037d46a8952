/*
 * Device readings become axis pairs here, with ClampToUnitLength as the shared last word on length
 * for sticks and digital directions.
 */
#include "engine/input/axes.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace vl {

// Infinite components also read as 0. Direction is kept: (3, 4) becomes (0.6, 0.8).
glm::vec2 ClampToUnitLength(glm::vec2 v) {
  if (!std::isfinite(v.x)) v.x = 0.0f;
  if (!std::isfinite(v.y)) v.y = 0.0f;
  const float length = std::sqrt(v.x * v.x + v.y * v.y);
  return length > 1.0f ? v / length : v;
}

glm::vec2 ApplyRadialDeadZone(glm::vec2 v, float deadZone) {
  assert(deadZone >= 0.0f && deadZone < 1.0f);
  v = ClampToUnitLength(v);
  const float length = std::sqrt(v.x * v.x + v.y * v.y);
  // Also keeps a zero length out of the division below. With a dead zone of 0.15, length 0.575
  // becomes 0.5.
  if (length <= deadZone) return {0.0f, 0.0f};
  const float scaled = std::min(1.0f, (length - deadZone) / (1.0f - deadZone));
  return v * (scaled / length);
}

glm::vec2 DigitalAxes(bool left, bool right, bool down, bool up) {
  const glm::vec2 v{static_cast<float>(right) - static_cast<float>(left),
                    static_cast<float>(up) - static_cast<float>(down)};
  return ClampToUnitLength(v);
}

// -32768 divides to just below -1, hence the clamp.
float ControllerAxisToUnit(int raw) { return std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f); }

}  // namespace vl
