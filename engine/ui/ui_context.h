#pragma once
// UiContext: what every scene's UI shares for the running application — the window size, whether a Dear
// ImGui frame is open to draw into, the UI font, and the on-screen joystick overlay. The application
// provides one to the engine (Engine::Provide<UiContext>); without one, UI lays out for a 1280x720 window
// and draws nothing.
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

struct ImFont;

namespace vl {

// The primary pointer (mouse or touch) for one frame.
struct UiPointer {
  glm::vec2 position{-1.0f};  // window pixels, y down
  bool down = false;          // went down this frame
  bool up = false;            // went up this frame
  bool held = false;          // down now
};

// The floating joystick as the input module reports it (window pixels).
struct UiStickOverlay {
  bool visible = false;
  glm::vec2 origin{0.0f};  // centre of the ring: where the drag started
  glm::vec2 knob{0.0f};    // centre of the knob
  float radius = 0.0f;     // ring radius, pixels
};

class UiContext {
 public:
  static constexpr glm::vec2 kDefaultWindowSize{1280.0f, 720.0f};

  glm::vec2 windowSize() const { return windowSize_; }  // window coordinates (ImGui's display size)
  void SetWindowSize(glm::vec2 size);                   // non-positive sizes are ignored

  // True between ImGui::NewFrame and ImGui::Render: UI systems draw into ImGui's background draw list.
  bool drawing() const { return drawing_; }
  void SetDrawing(bool drawing) { drawing_ = drawing; }

  ImFont* font() const { return font_; }  // null: ImGui's current font
  void SetFont(ImFont* font) { font_ = font; }

  UiStickOverlay stick;
  glm::vec4 stickRingColor{1.0f, 1.0f, 1.0f, 0.55f};
  glm::vec4 stickKnobColor{1.0f, 1.0f, 1.0f, 0.85f};

  // Draws what lies over every canvas (the joystick) when drawing; call after the scene's UI.
  void DrawOverlays() const;

 private:
  glm::vec2 windowSize_ = kDefaultWindowSize;
  bool drawing_ = false;
  ImFont* font_ = nullptr;
};

}  // namespace vl
