/*
 * Opens an SDL2 window with an OpenGL context and keeps the geometry it has while windowed. Create
 * starts video, sets the GL attributes, settles the placement, then makes the window and the
 * context; a step that fails returns null, and the destructor releases what had been made by then.
 * placement and SetFullscreen share windowed_: the first refreshes it while the window is in its
 * normal state, the second has it refreshed before entering fullscreen and applies it after
 * leaving.
 */
#include "engine/render/render_window.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <fmt/format.h>

#include <cstdlib>

#include "engine/core/log.h"
#include "engine/render/detail/gl_driver_pin.h"

namespace vl {
namespace {

// The fallback runs only when SDL_VIDEODRIVER is unset or empty. A driver that was asked for and
// fails is reported, not replaced by another.
bool StartVideo(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
  // Copied because the second SDL_InitSubSystem can overwrite SDL's error text, and the last
  // message quotes both reasons.
  const std::string first = SDL_GetError();
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (asked && *asked) {
    error = fmt::format("window: SDL video driver \"{}\" could not start: {}", asked, first);
    return false;
  }
  // No display: the offscreen driver still gives a GL context through EGL.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
    Log(fmt::format("window: no display ({}); using the offscreen video driver", first));
    return true;
  }
  error = fmt::format("window: no SDL video driver could start: {}; offscreen: {}", first, SDL_GetError());
  return false;
}

}  // namespace

std::unique_ptr<RenderWindow> RenderWindow::Create(const RenderWindowOptions& options, std::string& error) {
  std::unique_ptr<RenderWindow> w(new RenderWindow());
  // Takes the message by value, so error itself can be passed in. Returning from Create afterwards
  // destroys w and with it the half-built window.
  const auto fail = [&](std::string message) {
    error = std::move(message);
    LogError(error);
    return nullptr;
  };
  if (!StartVideo(error)) return fail(error);
  // Set only after a successful start, so that the destructor's SDL_QuitSubSystem matches exactly
  // one SDL_InitSubSystem; SDL counts them.
  w->videoStarted_ = true;
  if (const char* d = SDL_GetCurrentVideoDriver()) w->driver_ = d;

  // SDL reads these attributes while creating the window and the context, so they have to be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);

  WindowPlacement place;
  place.position = options.position;
  // Each side falls back by itself: 0 x 600 becomes 1280 x 600.
  place.size = {options.width > 0 ? options.width : 1280, options.height > 0 ? options.height : 720};
  place.fullscreen = options.fullscreen;
  if (options.fitToDisplays) place = FitToDisplays(place, Displays());
  const int width = place.size.x;
  const int height = place.size.y;
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  const int x = place.position ? place.position->x : static_cast<int>(SDL_WINDOWPOS_CENTERED);
  const int y = place.position ? place.position->y : static_cast<int>(SDL_WINDOWPOS_CENTERED);
  w->window_ = SDL_CreateWindow(options.title.c_str(), x, y, width, height, flags);
  // Gives windowed_ a usable size from the start, even if the window is never seen in its normal
  // state.
  w->windowed_ = place;
  if (!w->window_)
    return fail(fmt::format("window: could not create a {}x{} window on \"{}\": {}", width, height,
                            w->driver_, SDL_GetError()));
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_)
    return fail(fmt::format("window: could not create an OpenGL 3.3 core context on \"{}\": {}", w->driver_,
                            SDL_GetError()));
  SDL_GL_MakeCurrent(w->window_, static_cast<SDL_GLContext>(w->context_));
  detail::KeepGlDriverLoadedForLeakReports();
  // epoxy encodes the version as major * 10 + minor, so 3.2 reads as 32 and is refused. The query
  // needs a current context, hence its place after SDL_GL_MakeCurrent.
  if (epoxy_gl_version() < 33)
    return fail(fmt::format("window: the OpenGL context is version {}.{}, 3.3 is needed",
                            epoxy_gl_version() / 10, epoxy_gl_version() % 10));
  w->glVersion_ = fmt::format("{} ({})", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  // True only if vsync was asked for and SDL accepted the interval. The interval belongs to the
  // current context.
  w->vsync_ = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
  if (!options.vsync) SDL_GL_SetSwapInterval(0);
  // Fullscreen once the window exists at its windowed place and size, as F11 does, so that leaving
  // fullscreen finds that geometry to return to.
  if (place.fullscreen) w->SetFullscreen(true);
  return w;
}

// The context goes before its window, and both before the video subsystem they depend on. The
// checks matter after a failed Create, when some of them were never made.
RenderWindow::~RenderWindow() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void RenderWindow::Swap() {
  if (preSwap_) preSwap_();
  SDL_GL_SwapWindow(window_);
  ++swapCount_;
}

glm::ivec2 RenderWindow::drawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {w, h};
}

glm::ivec2 RenderWindow::windowSize() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {w, h};
}

void RenderWindow::SetTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

void RenderWindow::MakeCurrent() { SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)); }

// SDL_WINDOW_FULLSCREEN_DESKTOP contains the SDL_WINDOW_FULLSCREEN bit, so this test covers
// desktop fullscreen too.
bool RenderWindow::fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }

bool RenderWindow::SetFullscreen(bool on) {
  if (on == fullscreen()) return true;
  if (on) placement();  // the geometry to come back to
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    LogWarning(fmt::format("window: cannot {} fullscreen: {}", on ? "enter" : "leave", SDL_GetError()));
    return false;
  }
  // Back to the windowed geometry: not every window manager (nor SDL's offscreen driver) restores it.
  if (!on) {
    SDL_SetWindowSize(window_, windowed_.size.x, windowed_.size.y);
    if (windowed_.position) SDL_SetWindowPosition(window_, windowed_.position->x, windowed_.position->y);
  }
  return true;
}

WindowPlacement RenderWindow::placement() {
  const Uint32 flags = SDL_GetWindowFlags(window_);
  // In these three states SDL's values are not the windowed geometry, so windowed_ keeps what it
  // last held.
  if ((flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) == 0) {
    glm::ivec2 at{0, 0}, size{0, 0};
    SDL_GetWindowPosition(window_, &at.x, &at.y);
    SDL_GetWindowSize(window_, &size.x, &size.y);
    windowed_.position = at;
    if (size.x > 0 && size.y > 0) windowed_.size = size;
  }
  // The border is subtracted from a copy. Contents at (100, 130) under a 30 pixel title bar give
  // (100, 100) on every call; subtracting from windowed_ would shift the place that leaving
  // fullscreen restores.
  WindowPlacement now = windowed_;
  now.fullscreen = (flags & SDL_WINDOW_FULLSCREEN) != 0;
  // SDL reports where the window's contents are, a window manager places its frame where it opens: the
  // frame's corner is what opens the next run in the same place (else it creeps down by a title bar a run).
  int top = 0, left = 0;
  if (now.position && SDL_GetWindowBordersSize(window_, &top, &left, nullptr, nullptr) == 0)
    *now.position -= glm::ivec2(left, top);
  return now;
}

std::vector<DisplayArea> RenderWindow::Displays() {
  std::vector<DisplayArea> displays;
  // Negative on failure, so the loop is skipped and the list stays empty, which FitToDisplays
  // takes as no displays known.
  const int count = SDL_GetNumVideoDisplays();
  for (int i = 0; i < count; ++i) {
    SDL_Rect r{};
    // Displays without usable bounds are left out, so an index into the result may differ from
    // SDL's display index.
    if (SDL_GetDisplayUsableBounds(i, &r) == 0 && r.w > 0 && r.h > 0)
      displays.push_back({{r.x, r.y}, {r.w, r.h}});
  }
  return displays;
}

}  // namespace vl
