/*
 * The builders start from a zeroed SDL_Event and set just the type and a few fields. A release is
 * built from its press, so the two differ in type alone. Fields such as timestamp and window id
 * stay zero, and so does the pressed state even in a press, so the receiver must go by the event
 * type.
 */
#pragma once
// Hand-built SDL events, so input rules can be tested without a window.
#include <SDL2/SDL_events.h>

namespace vl::test {

inline SDL_Event MousePress(int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}

inline SDL_Event MouseRelease(int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e = MousePress(x, y, button);
  e.type = SDL_MOUSEBUTTONUP;
  return e;
}

inline SDL_Event MouseMove(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

inline SDL_Event KeyPress(SDL_Scancode code, bool repeat = false) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = code;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

inline SDL_Event KeyRelease(SDL_Scancode code) {
  SDL_Event e = KeyPress(code);
  e.type = SDL_KEYUP;
  return e;
}

inline SDL_Event FocusLost() {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  return e;
}

}  // namespace vl::test
