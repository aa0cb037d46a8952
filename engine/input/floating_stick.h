#pragma once
// The on-screen joystick driven by the mouse (or a touch, which SDL reports as the mouse): a press anywhere
// starts the stick at that point, dragging moves the knob, release recentres it. Positions are window pixels
// with y down, as SDL gives them; the axes it reports have y up.
#include <glm/vec2.hpp>

namespace vl {

// What the UI needs to draw the stick this frame.
struct StickView {
  bool visible = false;    // a drag is in progress
  glm::vec2 origin{0.0f};  // where the press started, window pixels
  glm::vec2 knob{0.0f};    // knob centre, window pixels, at most radius from origin
  float radius = 0.0f;     // pixels
};

class FloatingStick {
 public:
  static constexpr float kDefaultRadius = 80.0f;  // pixels; about a thumb's travel on a laptop screen

  explicit FloatingStick(float radiusPixels = kDefaultRadius);

  void Press(glm::vec2 position);  // starts the stick at position
  void Move(glm::vec2 position);   // drags the knob; ignored while not pressed
  void Release();                  // recentres: axes read 0 and the stick hides

  bool Active() const { return active_; }
  glm::vec2 Axes() const;  // offset / radius with y up, clamped to length 1; 0 while not active
  StickView View() const;

  void SetRadius(float pixels);  // values below 1 pixel (or NaN) are raised to 1
  float Radius() const { return radius_; }

 private:
  bool active_ = false;
  glm::vec2 origin_{0.0f};
  glm::vec2 position_{0.0f};
  float radius_ = kDefaultRadius;
};

}  // namespace vl
