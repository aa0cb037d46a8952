/*
 * Queues commands stamped with the frame they fall due; Input reads the queue in BeginFrame and
 * advances frame_.
 */
#include "engine/input/scripted_input.h"

#include <algorithm>

#include "engine/input/axes.h"

namespace vl {

glm::vec2 ScriptedInput::Axes() const { return ClampToUnitLength(axes_); }

// A negative delay counts as 0. With frame_ at 10, a delay of 2 stores frame 12.
void ScriptedInput::Queue(Kind kind, int delayFrames, std::string_view button, glm::vec2 position) {
  pending_.push_back({kind, frame_ + std::max(0, delayFrames), std::string(button), position});
}

void ScriptedInput::Press(std::string_view button) { Queue(Kind::Press, 0, button); }
void ScriptedInput::Release(std::string_view button) { Queue(Kind::Release, 0, button); }

void ScriptedInput::Tap(std::string_view button, int frames) {
  Queue(Kind::Press, 0, button);
  // At least one frame after the press, so that even a tap of 0 frames is held for one.
  Queue(Kind::Release, std::max(1, frames), button);
}

void ScriptedInput::PressMouse(glm::vec2 position) { Queue(Kind::MousePress, 0, {}, position); }
void ScriptedInput::MoveMouse(glm::vec2 position) { Queue(Kind::MouseMove, 0, {}, position); }
void ScriptedInput::ReleaseMouse() { Queue(Kind::MouseRelease, 0, {}); }

void ScriptedInput::ClickMouse(glm::vec2 position, int frames) {
  Queue(Kind::MousePress, 0, {}, position);
  Queue(Kind::MouseRelease, std::max(1, frames), {});
}

// Uses the same due test as Input::ApplyScriptCommands, so it foretells what that will apply.
bool ScriptedInput::MousePressDue() const {
  for (const Command& c : pending_)
    if (c.kind == Kind::MousePress && c.frame <= frame_) return true;
  return false;
}

}  // namespace vl
