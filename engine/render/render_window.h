#pragma once
// The game window: an SDL2 window with an OpenGL 3.3 core context.
//
// With no display, SDL's offscreen driver still gives a GL context (Mesa llvmpipe), so rendering, read-back
// and screenshots work on a machine without X; under Xvfb or a desktop the same code runs on GLX or EGL. If
// SDL's default video driver cannot start and none was asked for in SDL_VIDEODRIVER, Create tries
// "offscreen".
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/window_placement.h"

struct SDL_Window;

namespace vl {

struct RenderWindowOptions {
  std::string title = "Game";
  int width = 1280;  // pixels
  int height = 720;
  bool vsync = true;
  bool hidden = false;  // not shown on screen (tests, screenshots); rendering works the same
  bool resizable = true;
  std::optional<glm::ivec2> position;  // the top-left corner on the desktop; empty: centred
  bool fullscreen = false;             // desktop fullscreen (covers the display, keeps its mode)
  // Fits position and size to the displays present (FitToDisplays) before the window opens.
  bool fitToDisplays = false;
};

class RenderWindow {
 public:
  // Opens the window and makes its context current. On failure returns nullptr and sets error to a line that
  // says what could not be created and SDL's reason (also logged).
  static std::unique_ptr<RenderWindow> Create(const RenderWindowOptions& options, std::string& error);
  ~RenderWindow();
  RenderWindow(const RenderWindow&) = delete;
  RenderWindow& operator=(const RenderWindow&) = delete;

  void Swap();  // runs the pre-swap hook, then presents the back buffer
  // Called by Swap just before presenting, while the back buffer still holds the finished frame (the renderer
  // uses it to keep a copy of the last frame for screenshots). One hook; an empty function removes it.
  void SetPreSwapHook(std::function<void()> hook) { preSwap_ = std::move(hook); }
  uint64_t swapCount() const { return swapCount_; }
  glm::ivec2 drawableSize() const;  // pixels of the GL framebuffer (may differ from the window size on HiDPI)
  glm::ivec2 windowSize() const;    // in screen coordinates
  void SetTitle(const std::string& title);
  void MakeCurrent();

  // Desktop fullscreen on or off; false, with SDL's reason logged, when the system refuses.
  bool SetFullscreen(bool fullscreen);
  bool fullscreen() const;
  // Where the window is: its windowed place (the corner of its frame) and size (while fullscreen or
  // maximised, the ones it returns to) and whether it is fullscreen. Reading it while windowed also
  // remembers that geometry.
  WindowPlacement placement();
  // The usable area of every display SDL's video knows, the primary one first.
  static std::vector<DisplayArea> Displays();

  SDL_Window* sdlWindow() const { return window_; }
  void* glContext() const { return context_; }  // an SDL_GLContext (for ImGui_ImplSDL2_InitForOpenGL)
  const std::string& videoDriver() const { return driver_; }   // "x11", "wayland", "offscreen", ...
  const std::string& glVersion() const { return glVersion_; }  // GL_VERSION and GL_RENDERER
  bool vsync() const { return vsync_; }                        // what the driver granted

 private:
  RenderWindow() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool videoStarted_ = false;
  bool vsync_ = false;
  uint64_t swapCount_ = 0;
  std::function<void()> preSwap_;
  std::string driver_;
  std::string glVersion_;
  WindowPlacement windowed_;  // the last windowed geometry, kept across fullscreen and maximised spells
};

}  // namespace vl
