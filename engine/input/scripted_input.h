#pragma once
// Input played from code, for tests and the autoplay player. Attached to an Input, it replaces the joystick
// axes and presses named buttons and the mouse as if a person did. Commands take effect at the attached
// Input's next BeginFrame(), or a given number of frames later, in the order they were given.
#include <cstdint>
#include <glm/vec2.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace vl {

class ScriptedInput {
 public:
  void SetAxes(glm::vec2 axes) { axes_ = axes; }  // held until changed; clamped to length 1 when read
  void SetAxes(float horizontal, float vertical) { axes_ = {horizontal, vertical}; }
  glm::vec2 Axes() const;

  // Named buttons. A button the Input has no binding for is created by its first press.
  void Press(std::string_view button);                // held from the next frame until released
  void Release(std::string_view button);              // up at the next frame
  void Tap(std::string_view button, int frames = 1);  // held for `frames` frames (at least 1) from the next

  // The primary mouse button, in window pixels (y down). A press starts the on-screen stick like a real one.
  void PressMouse(glm::vec2 position);
  void MoveMouse(glm::vec2 position);
  void ReleaseMouse();
  void ClickMouse(glm::vec2 position, int frames = 1);  // down at position for `frames` frames, then up

  bool HasPendingCommands() const { return !pending_.empty(); }
  // A mouse press lands at the attached Input's next BeginFrame.
  bool MousePressDue() const;
  void ClearPendingCommands() { pending_.clear(); }

 private:
  friend class Input;
  enum class Kind : uint8_t { Press, Release, MousePress, MouseMove, MouseRelease };
  struct Command {
    Kind kind;
    int64_t frame;  // applied at the BeginFrame that sees this frame number
    std::string button;
    glm::vec2 position{0.0f};
  };
  void Queue(Kind kind, int delayFrames, std::string_view button, glm::vec2 position = glm::vec2(0.0f));

  glm::vec2 axes_{0.0f};
  int64_t frame_ = 0;  // frames begun by the attached Input
  std::vector<Command> pending_;
};

}  // namespace vl
