#pragma once
// Pure rules that turn raw device readings into joystick axes. All axes are in [-1, 1] with y up.
#include <glm/vec2.hpp>

namespace vl {

inline constexpr float kControllerDeadZone = 0.15f;  // radial, as a fraction of full stick travel

// Scales v down to length 1 when it is longer; NaN components read as 0.
glm::vec2 ClampToUnitLength(glm::vec2 v);

// Radial dead zone: lengths below deadZone read 0, the rest is rescaled so that the edge of the dead zone
// maps to 0 and full travel still reaches 1. The direction is kept. deadZone in [0, 1).
glm::vec2 ApplyRadialDeadZone(glm::vec2 v, float deadZone = kControllerDeadZone);

// Digital directions (each held or not) to axes; a diagonal is normalised to length 1, opposites cancel.
glm::vec2 DigitalAxes(bool left, bool right, bool down, bool up);

// A raw SDL controller axis reading (-32768..32767) as [-1, 1].
float ControllerAxisToUnit(int raw);

}  // namespace vl
