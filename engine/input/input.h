#pragma once
// The player's input for one frame: the two joystick axes, named buttons and the mouse.
//
// Three devices feed the axes: the floating on-screen stick (mouse drag), WASD/arrow keys and the left stick
// of any SDL game controller. Each frame the source with the largest magnitude wins; on a tie the stick goes
// first, then a controller, then the keys. An attached ScriptedInput replaces the axes altogether and adds
// its button and mouse presses to the devices'.
//
// Use, once per frame on the main thread:
//   input.BeginFrame();                          // clears last frame's edges, applies due script commands
//   while (SDL_PollEvent(&e)) input.ProcessEvent(e);
//   ... read Axes(), Down("Pause"), MouseDown() ...
//
// The app initialises SDL's game controller subsystem; Input opens controllers as SDL reports them and closes
// them when they go or when Input is destroyed (destroy it before SDL_Quit).
#include <SDL2/SDL_events.h>
#include <SDL2/SDL_gamecontroller.h>
#include <SDL2/SDL_scancode.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/floating_stick.h"

namespace vl {

class ScriptedInput;

// Where this frame's axes came from.
enum class AxesSource { None, Stick, Controller, Keys, Script };

// One physical input that drives a named button.
struct InputBinding {
  enum class Kind { Key, ControllerButton };
  Kind kind = Kind::Key;
  int code = 0;  // SDL_Scancode or SDL_GameControllerButton

  static InputBinding Key(SDL_Scancode scancode) { return {Kind::Key, static_cast<int>(scancode)}; }
  static InputBinding Pad(SDL_GameControllerButton button) {
    return {Kind::ControllerButton, static_cast<int>(button)};
  }
};

class Input {
 public:
  Input();
  ~Input();
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // ---- Frame --------------------------------------------------------------------------------------------
  void BeginFrame();  // call before this frame's events
  void ProcessEvent(const SDL_Event& event);

  // ---- Axes ---------------------------------------------------------------------------------------------
  glm::vec2 Axes() const;  // (horizontal, vertical) in [-1, 1], length at most 1, y up
  float Horizontal() const { return Axes().x; }
  float Vertical() const { return Axes().y; }
  AxesSource Source() const;  // the source that gives Axes() this frame

  // ---- On-screen stick ----------------------------------------------------------------------------------
  StickView Stick() const { return stick_.View(); }
  void SetStickRadius(float pixels) { stick_.SetRadius(pixels); }
  // While true, a mouse press does not start the stick (the press landed on a UI element). A drag already in
  // progress goes on. The UI sets it each frame before the events are processed.
  void SetPointerCapturedByUi(bool captured) { pointerCaptured_ = captured; }
  bool PointerCapturedByUi() const { return pointerCaptured_; }
  // The script presses the mouse at the next BeginFrame (the only press not checked against the UI as its
  // event arrives).
  bool ScriptPressesMouseNext() const;

  // ---- Named buttons ------------------------------------------------------------------------------------
  void AddBinding(std::string_view button, InputBinding binding);  // a button may have several bindings
  // "Pause" = Escape / Start, "Submit" = Enter, keypad Enter, Space / A, "Cancel" = Backspace / B,
  // "Fire 1" = left Ctrl / X, "Shift" = either Shift key.
  void AddDefaultBindings();
  bool Down(std::string_view button) const;  // went down this frame
  bool Up(std::string_view button) const;    // went up this frame
  bool Held(std::string_view button) const;  // down now (a press and release within one frame: Down and Up)
  bool AnyKeyDown() const { return anyKeyDown_; }  // a keyboard key went down this frame (not a repeat)

  // ---- Mouse (primary button; touches arrive as mouse events) -------------------------------------------
  glm::vec2 MousePosition() const { return mousePosition_; }  // window pixels, y down
  bool MouseDown() const { return mouse_.down; }
  bool MouseUp() const { return mouse_.up; }
  bool MouseHeld() const { return mouse_.held; }

  // ---- Controllers --------------------------------------------------------------------------------------
  void OpenConnectedControllers();  // opens pads already present (SDL also reports them as added events)
  int ControllerCount() const { return static_cast<int>(controllers_.size()); }
  // The controller used last (button or stick beyond its dead zone), else the first connected; may be null.
  SDL_GameController* ActiveController() const;

  // ---- Scripted input -----------------------------------------------------------------------------------
  // The script is not owned and must outlive its attachment. Detaching releases whatever it held.
  void AttachScript(ScriptedInput* script);
  void DetachScript();
  ScriptedInput* Script() const { return script_; }

 private:
  struct Edges {
    bool held = false, down = false, up = false;
    void Set(bool nowHeld);
  };
  struct Button {
    std::string name;
    std::vector<InputBinding> bindings;
    bool scriptHeld = false;
    Edges edges;
  };
  struct Controller {
    SDL_GameController* handle = nullptr;
    SDL_JoystickID id = -1;
    glm::vec2 leftStick{0.0f};  // raw, y up, before the dead zone
    uint32_t buttons = 0;       // bit per SDL_GameControllerButton
    uint64_t lastUsed = 0;      // input serial of its last use
  };

  Button* FindButton(std::string_view name);
  const Button* FindButton(std::string_view name) const;
  Button& FindOrAddButton(std::string_view name);
  void RefreshButtons();
  void OpenController(int deviceIndex);
  void CloseController(SDL_JoystickID id);
  Controller* FindController(SDL_JoystickID id);
  void PointerDown(glm::vec2 position);
  void PointerMove(glm::vec2 position);
  void PointerUp();
  void ApplyScriptCommands();
  bool KeyHeld(SDL_Scancode code) const { return keys_[code]; }
  glm::vec2 KeyAxes() const;
  AxesSource Resolve(glm::vec2& axes) const;

  FloatingStick stick_;
  bool pointerCaptured_ = false;
  std::array<bool, SDL_NUM_SCANCODES> keys_{};
  bool anyKeyDown_ = false;
  std::vector<Button> buttons_;
  std::vector<Controller> controllers_;
  uint64_t useSerial_ = 0;
  glm::vec2 mousePosition_{0.0f};
  bool mouseDeviceHeld_ = false;
  bool mouseScriptHeld_ = false;
  Edges mouse_;
  ScriptedInput* script_ = nullptr;
};

}  // namespace vl
