/*
 * Turns SDL events and due script commands into held flags with down and up edges, raw stick
 * positions and pointer state, which the getters read for the rest of the frame. BeginFrame has to
 * run before the frame's events, because it clears the edges that those events then set. Keys, pad
 * buttons and script holds are stored raw, and RefreshButtons derives the named buttons from all
 * of them together. Real and scripted mouse input share PointerDown, PointerMove and PointerUp.
 * Axes are not stored: Resolve works them out from the current state at each call.
 */
#include "engine/input/input.h"

#include <SDL2/SDL.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/input/axes.h"
#include "engine/input/scripted_input.h"

namespace vl {
namespace {

float Length(glm::vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

const char* ControllerName(SDL_GameController* handle) {
  const char* name = SDL_GameControllerName(handle);
  // SDL may have no name for a pad, and a null char pointer cannot be formatted as text.
  return name ? name : "unnamed controller";
}

}  // namespace

// Sets edges but does not clear them; BeginFrame does that. A press and release between two
// BeginFrame calls therefore ends with down and up both true and held false. Repeating the current
// state changes nothing, so callers may refresh as often as they like.
void Input::Edges::Set(bool nowHeld) {
  if (nowHeld && !held) down = true;
  if (!nowHeld && held) up = true;
  held = nowHeld;
}

Input::Input() {
  buttons_.reserve(8);
  controllers_.reserve(4);
}

Input::~Input() {
  // After SDL_Quit the handles are already gone; closing them again would touch freed memory.
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER))
    for (Controller& c : controllers_) SDL_GameControllerClose(c.handle);
}

// ---- Frame ----------------------------------------------------------------------------------------------

void Input::BeginFrame() {
  for (Button& b : buttons_) b.edges.down = b.edges.up = false;
  mouse_.down = mouse_.up = false;
  anyKeyDown_ = false;
  // Comes after the clearing above, so that edges made by scripted presses last through this
  // frame.
  if (script_) ApplyScriptCommands();
}

void Input::ProcessEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const SDL_Scancode code = event.key.keysym.scancode;
      // The scancode indexes a fixed array, and KeyHeld reads it without a check of its own.
      if (code < 0 || code >= SDL_NUM_SCANCODES) return;
      keys_[code] = event.type == SDL_KEYDOWN;
      // A repeat leaves keys_ as it was and so makes no button edge; this flag has no such memory
      // and must filter repeats itself.
      if (event.type == SDL_KEYDOWN && !event.key.repeat) anyKeyDown_ = true;
      RefreshButtons();
      return;
    }
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button != SDL_BUTTON_LEFT) return;
      mouseDeviceHeld_ = true;
      PointerDown({static_cast<float>(event.button.x), static_cast<float>(event.button.y)});
      return;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button != SDL_BUTTON_LEFT) return;
      mouseDeviceHeld_ = false;
      // The stick and the mouse position get the release point before the press ends.
      PointerMove({static_cast<float>(event.button.x), static_cast<float>(event.button.y)});
      PointerUp();
      return;
    case SDL_MOUSEMOTION:
      PointerMove({static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)});
      return;
    case SDL_WINDOWEVENT:
      // Releases that happen while another window has focus never reach us; drop what we hold instead of
      // leaving the vehicle driving on its own.
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // Pad buttons and script holds are left alone here. If the script still holds the mouse,
        // PointerUp below changes nothing.
        keys_.fill(false);
        mouseDeviceHeld_ = false;
        PointerUp();
        RefreshButtons();
      }
      return;
    case SDL_CONTROLLERDEVICEADDED:
      // For an added event, which is a device index; for a removed one it is the instance id. The
      // two are not interchangeable.
      OpenController(event.cdevice.which);
      return;
    case SDL_CONTROLLERDEVICEREMOVED:
      CloseController(event.cdevice.which);
      return;
    case SDL_CONTROLLERAXISMOTION: {
      Controller* c = FindController(event.caxis.which);
      if (!c) return;
      // SDL's vertical axis grows downwards, so y is negated to point up.
      if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
        c->leftStick.x = ControllerAxisToUnit(event.caxis.value);
      else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
        c->leftStick.y = -ControllerAxisToUnit(event.caxis.value);
      else
        return;
      // Drift inside the dead zone does not count as use. The serial is incremented first, so any
      // used pad ranks above the 0 of an untouched one.
      if (Length(ApplyRadialDeadZone(c->leftStick)) > 0.0f) c->lastUsed = ++useSerial_;
      return;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      Controller* c = FindController(event.cbutton.which);
      // The mask has 32 bits, and shifting by 32 or more is undefined.
      if (!c || event.cbutton.button >= 32) return;
      const uint32_t bit = 1u << event.cbutton.button;
      if (event.type == SDL_CONTROLLERBUTTONDOWN) {
        c->buttons |= bit;
        c->lastUsed = ++useSerial_;
      } else {
        c->buttons &= ~bit;
      }
      RefreshButtons();
      return;
    }
    default:
      return;
  }
}

// ---- Axes -----------------------------------------------------------------------------------------------

glm::vec2 Input::KeyAxes() const {
  return DigitalAxes(KeyHeld(SDL_SCANCODE_A) || KeyHeld(SDL_SCANCODE_LEFT),
                     KeyHeld(SDL_SCANCODE_D) || KeyHeld(SDL_SCANCODE_RIGHT),
                     KeyHeld(SDL_SCANCODE_S) || KeyHeld(SDL_SCANCODE_DOWN),
                     KeyHeld(SDL_SCANCODE_W) || KeyHeld(SDL_SCANCODE_UP));
}

// Picks the longest vector and names its source. With the stick at 0.5, a pad at 1.0 and keys at
// 1.0, the pad wins, as the keys do not exceed it. With everything at rest nothing exceeds 0,
// which gives None and zero axes. An attached script wins even when its axes are zero.
AxesSource Input::Resolve(glm::vec2& axes) const {
  if (script_) {
    axes = script_->Axes();
    return AxesSource::Script;
  }
  AxesSource source = AxesSource::None;
  axes = {0.0f, 0.0f};
  float best = 0.0f;
  // Strictly greater: on a tie the earlier source keeps the frame.
  auto consider = [&](AxesSource s, glm::vec2 v) {
    const float length = Length(v);
    if (length > best) {
      best = length;
      source = s;
      axes = v;
    }
  };
  consider(AxesSource::Stick, stick_.Axes());
  // The stored stick is raw, so the dead zone is applied here, before lengths are compared.
  for (const Controller& c : controllers_) consider(AxesSource::Controller, ApplyRadialDeadZone(c.leftStick));
  consider(AxesSource::Keys, KeyAxes());
  return source;
}

glm::vec2 Input::Axes() const {
  glm::vec2 axes;
  Resolve(axes);
  return axes;
}

AxesSource Input::Source() const {
  glm::vec2 axes;
  return Resolve(axes);
}

// ---- Named buttons --------------------------------------------------------------------------------------

Input::Button* Input::FindButton(std::string_view name) {
  for (Button& b : buttons_)
    if (b.name == name) return &b;
  return nullptr;
}

const Input::Button* Input::FindButton(std::string_view name) const {
  for (const Button& b : buttons_)
    if (b.name == name) return &b;
  return nullptr;
}

// The reference points into buttons_ and may dangle once another button is added, so it should not
// be kept.
Input::Button& Input::FindOrAddButton(std::string_view name) {
  if (Button* b = FindButton(name)) return *b;
  buttons_.push_back(Button{std::string(name), {}, false, {}});
  return buttons_.back();
}

void Input::AddBinding(std::string_view button, InputBinding binding) {
  Button& b = FindOrAddButton(button);
  for (const InputBinding& existing : b.bindings)
    if (existing.kind == binding.kind && existing.code == binding.code) return;
  b.bindings.push_back(binding);
  // If the key is already held when it is bound, the button goes down at once, with its edge.
  RefreshButtons();
}

// Adds to whatever is bound already; a second call changes nothing, because AddBinding drops
// duplicates.
void Input::AddDefaultBindings() {
  AddBinding("Pause", InputBinding::Key(SDL_SCANCODE_ESCAPE));
  AddBinding("Pause", InputBinding::Pad(SDL_CONTROLLER_BUTTON_START));
  AddBinding("Submit", InputBinding::Key(SDL_SCANCODE_RETURN));
  AddBinding("Submit", InputBinding::Key(SDL_SCANCODE_KP_ENTER));
  AddBinding("Submit", InputBinding::Key(SDL_SCANCODE_SPACE));
  AddBinding("Submit", InputBinding::Pad(SDL_CONTROLLER_BUTTON_A));
  AddBinding("Cancel", InputBinding::Key(SDL_SCANCODE_BACKSPACE));
  AddBinding("Cancel", InputBinding::Pad(SDL_CONTROLLER_BUTTON_B));
  AddBinding("Fire 1", InputBinding::Key(SDL_SCANCODE_LCTRL));
  AddBinding("Fire 1", InputBinding::Pad(SDL_CONTROLLER_BUTTON_X));
  AddBinding("Shift", InputBinding::Key(SDL_SCANCODE_LSHIFT));
  AddBinding("Shift", InputBinding::Key(SDL_SCANCODE_RSHIFT));
}

bool Input::Down(std::string_view button) const {
  const Button* b = FindButton(button);
  return b && b->edges.down;
}

bool Input::Up(std::string_view button) const {
  const Button* b = FindButton(button);
  return b && b->edges.up;
}

bool Input::Held(std::string_view button) const {
  const Button* b = FindButton(button);
  return b && b->edges.held;
}

// Recomputes each button from all its sources. With Return and Space both held, letting go of
// Space keeps "Submit" held and makes no up edge. Pads are merged into one mask, so a binding
// answers to any of them.
void Input::RefreshButtons() {
  uint32_t padButtons = 0;
  for (const Controller& c : controllers_) padButtons |= c.buttons;
  for (Button& b : buttons_) {
    bool held = b.scriptHeld;
    for (const InputBinding& binding : b.bindings) {
      if (binding.kind == InputBinding::Kind::Key)
        held = held || (binding.code >= 0 && binding.code < SDL_NUM_SCANCODES && keys_[binding.code]);
      else
        held = held || (binding.code >= 0 && binding.code < 32 && (padButtons & (1u << binding.code)));
    }
    // Set once with the combined result; setting it per binding would make false edges.
    b.edges.Set(held);
  }
}

// ---- Mouse and the on-screen stick ----------------------------------------------------------------------

void Input::PointerDown(glm::vec2 position) {
  mousePosition_ = position;
  // Must read held before Set changes it: a second press, say a scripted one during a real drag,
  // does not restart the stick. A press captured by the UI still counts as a mouse press.
  if (!mouse_.held && !pointerCaptured_) stick_.Press(position);
  mouse_.Set(true);
}

void Input::PointerMove(glm::vec2 position) {
  mousePosition_ = position;
  stick_.Move(position);
}

// The caller clears its own held flag first, otherwise the early return would keep the button
// down.
void Input::PointerUp() {
  if (mouseDeviceHeld_ || mouseScriptHeld_) return;  // the other one still holds the button
  stick_.Release();
  mouse_.Set(false);
}

// ---- Controllers ----------------------------------------------------------------------------------------

void Input::OpenConnectedControllers() {
  for (int i = 0; i < SDL_NumJoysticks(); ++i) OpenController(i);
}

void Input::OpenController(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  SDL_GameController* handle = SDL_GameControllerOpen(deviceIndex);
  if (!handle) {
    LogWarning(fmt::format("input: cannot open game controller {}: {}", deviceIndex, SDL_GetError()));
    return;
  }
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(handle));
  if (FindController(id)) {
    SDL_GameControllerClose(handle);  // SDL counts opens; give back the extra one
    return;
  }
  Controller c;
  c.handle = handle;
  c.id = id;
  // Motion events report changes, so a stick already pushed when the pad is opened has to be read
  // here.
  c.leftStick = {ControllerAxisToUnit(SDL_GameControllerGetAxis(handle, SDL_CONTROLLER_AXIS_LEFTX)),
                 -ControllerAxisToUnit(SDL_GameControllerGetAxis(handle, SDL_CONTROLLER_AXIS_LEFTY))};
  controllers_.push_back(c);
  Log(fmt::format("input: controller connected: {}", ControllerName(handle)));
}

void Input::CloseController(SDL_JoystickID id) {
  auto it = std::find_if(controllers_.begin(), controllers_.end(),
                         [id](const Controller& c) { return c.id == id; });
  if (it == controllers_.end()) return;
  // The name has to be read while the handle is still open.
  Log(fmt::format("input: controller disconnected: {}", ControllerName(it->handle)));
  SDL_GameControllerClose(it->handle);
  controllers_.erase(it);
  RefreshButtons();  // its held buttons go up
}

// The pointer goes stale when a controller is added or removed.
Input::Controller* Input::FindController(SDL_JoystickID id) {
  for (Controller& c : controllers_)
    if (c.id == id) return &c;
  return nullptr;
}

SDL_GameController* Input::ActiveController() const {
  // With no controllers the loop does not run, so the null is not dereferenced. Serials 0, 7 and 4
  // pick the second pad; if all are 0 the first stays.
  const Controller* best = controllers_.empty() ? nullptr : &controllers_.front();
  for (const Controller& c : controllers_)
    if (c.lastUsed > best->lastUsed) best = &c;
  return best ? best->handle : nullptr;
}

// ---- Scripted input -------------------------------------------------------------------------------------

void Input::AttachScript(ScriptedInput* script) {
  if (script_ == script) return;
  // Releases what the previous script held, since nothing would do so once it is replaced.
  DetachScript();
  script_ = script;
}

bool Input::ScriptPressesMouseNext() const { return script_ && script_->MousePressDue(); }

void Input::DetachScript() {
  if (!script_) return;
  script_ = nullptr;
  // A button whose key or pad input is still held stays down through the refresh below.
  for (Button& b : buttons_) b.scriptHeld = false;
  RefreshButtons();
  mouseScriptHeld_ = false;
  PointerUp();
}

void Input::ApplyScriptCommands() {
  ScriptedInput& s = *script_;
  for (const ScriptedInput::Command& c : s.pending_) {
    // With frame_ at 5, commands for frame 5 or earlier run now and one for frame 6 waits.
    if (c.frame > s.frame_) continue;
    switch (c.kind) {
      case ScriptedInput::Kind::Press:
        FindOrAddButton(c.button).scriptHeld = true;
        break;
      case ScriptedInput::Kind::Release:
        // Unlike a press, releasing an unknown name does not create a button.
        if (Button* b = FindButton(c.button)) b->scriptHeld = false;
        break;
      case ScriptedInput::Kind::MousePress:
        mouseScriptHeld_ = true;
        PointerDown(c.position);
        break;
      case ScriptedInput::Kind::MouseMove:
        PointerMove(c.position);
        break;
      case ScriptedInput::Kind::MouseRelease:
        mouseScriptHeld_ = false;
        PointerUp();
        break;
    }
    // Refreshing after each command gives a press and release due in the same frame both their
    // edges; one refresh after the loop would see just the final state.
    RefreshButtons();
  }
  // Uses the same test as the loop and must come before the increment, or commands for the next
  // frame would be erased without having run.
  std::erase_if(s.pending_, [&](const ScriptedInput::Command& c) { return c.frame <= s.frame_; });
  ++s.frame_;
}

}  // namespace vl
