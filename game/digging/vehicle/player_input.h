#pragma once
// PlayerInput: the joystick the vehicle reads. The on-screen stick, the keys and a game controller all feed
// the engine's Input service as two axes in [-1, 1]; an attached ScriptedInput (tests, autoplay) replaces
// them. A scene without an Input service reads (0, 0).
#include <glm/vec2.hpp>

#include "engine/core/component.h"
#include "game/ground/events/event_key.h"

namespace vl {
class Input;
}

namespace game {

class PlayerInput : public vl::Component {
 public:
  static PlayerInput* Instance;
  static constexpr EventKey kEnableInputEvent{"EnableInput"};    // raised by Enable
  static constexpr EventKey kDisableInputEvent{"DisableInput"};  // raised by Disable

  // The joystick: horizontal (x) and vertical (y) axes, each in [-1, 1].
  glm::vec2 joy() const;
  float Horizontal() const { return joy().x; }
  float Vertical() const { return joy().y; }

  void Enable();   // raises "EnableInput" and lets the vehicle move again
  void Disable();  // raises "DisableInput" and stops the vehicle (DisableMovement)

  void Awake() override;
  void OnDestroy() override;
};

// The axes of the running engine's Input service, (0, 0) without one: what the vehicle steers by when the
// scene has no PlayerInput (tests that build a vehicle alone).
glm::vec2 ReadJoystickAxes();

}  // namespace game
