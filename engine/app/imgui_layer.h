#pragma once
// ImGuiLayer: Dear ImGui for the application — the ImGui context, the UI font, and Debian's compiled SDL2
// and OpenGL3 backends. One per process (ImGui's context is global).
//
// A frame: ProcessEvent for each SDL event, NewFrame, then the scene's UI and any ImGui windows, Render
// after the 3D frame and before the window's swap.
#include <glm/vec2.hpp>
#include <memory>
#include <string>

struct ImFont;
struct SDL_Window;
typedef union SDL_Event SDL_Event;

namespace vl {

class ImGuiLayer {
 public:
  // On a window's OpenGL 3.3 context (made current): null, with error set, when a backend fails to start.
  static std::unique_ptr<ImGuiLayer> CreateForWindow(SDL_Window* window, void* glContext, std::string& error);
  // Without backends (tests, tools): frames are built in memory and never drawn. Sizes in pixels.
  static std::unique_ptr<ImGuiLayer> CreateWithoutBackends(glm::vec2 displaySize);
  ~ImGuiLayer();  // shuts the backends down and destroys the context
  ImGuiLayer(const ImGuiLayer&) = delete;
  ImGuiLayer& operator=(const ImGuiLayer&) = delete;

  void ProcessEvent(const SDL_Event& event);
  // Opens a frame. deltaSeconds is used without backends (the SDL backend measures its own); a zero or
  // negative one counts as 1/60 s.
  void NewFrame(double deltaSeconds);
  void Render();  // closes the frame; with backends, draws it into the current framebuffer
  bool inFrame() const { return inFrame_; }

  void SetDisplaySize(glm::vec2 pixels);  // without backends only (the SDL backend reads the window)
  bool WantsMouse() const;                // an ImGui window lies under the pointer (a debug panel)

  ImFont* font() const { return font_; }
  const std::string& fontFile() const { return fontFile_; }  // empty: ImGui's built-in font
  bool hasBackends() const { return backends_; }

 private:
  ImGuiLayer() = default;
  void Setup();

  ImFont* font_ = nullptr;
  std::string fontFile_;
  bool backends_ = false;
  bool sdlStarted_ = false;
  bool glStarted_ = false;
  bool inFrame_ = false;
};

}  // namespace vl
