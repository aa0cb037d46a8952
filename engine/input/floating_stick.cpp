/*
 * Press fixes the origin, Move updates the current point, and Axes derives the deflection from the
 * two on demand, which View then turns back into pixels for drawing.
 */
#include "engine/input/floating_stick.h"

#include <cmath>

#include "engine/input/axes.h"

namespace vl {

FloatingStick::FloatingStick(float radiusPixels) { SetRadius(radiusPixels); }

void FloatingStick::Press(glm::vec2 position) {
  active_ = true;
  origin_ = position;
  position_ = position;
}

void FloatingStick::Move(glm::vec2 position) {
  if (active_) position_ = position;
}

void FloatingStick::Release() { active_ = false; }

glm::vec2 FloatingStick::Axes() const {
  if (!active_) return {0.0f, 0.0f};
  // SetRadius keeps the radius at 1 or more, so this division is valid. At radius 80, dragging 40
  // pixels right gives 0.5.
  const glm::vec2 offset = (position_ - origin_) / radius_;
  return ClampToUnitLength({offset.x, -offset.y});
}

StickView FloatingStick::View() const {
  StickView view;
  view.visible = active_;
  view.radius = radius_;
  view.origin = active_ ? origin_ : glm::vec2(0.0f);
  const glm::vec2 axes = Axes();
  // Built from the clamped axes, with y flipped back, so the knob stops at the rim when the
  // pointer goes further.
  view.knob = view.origin + glm::vec2(axes.x, -axes.y) * radius_;
  return view;
}

void FloatingStick::SetRadius(float pixels) {
  radius_ = (std::isfinite(pixels) && pixels >= 1.0f) ? pixels : 1.0f;
}

}  // namespace vl
