/*
 * Drives Dear ImGui's global context through its life: a factory creates it, loads the font and,
 * given a window, starts the SDL2 and OpenGL3 backends, then the frame methods open and close
 * frames until the destructor takes it down. Separate flags record each started backend and an
 * open frame, and they decide which ImGui calls are made.
 */
#include "engine/app/imgui_layer.h"

#include <SDL2/SDL_events.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <cassert>

#include "engine/core/log.h"
#include "engine/ui/ui_font.h"

namespace vl {

void ImGuiLayer::Setup() {
  assert(!ImGui::GetCurrentContext() && "one ImGuiLayer at a time");
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no imgui.ini in the working folder
  io.LogFilename = nullptr;
  ImGui::StyleColorsDark();
  const UiFontResult f = LoadUiFont(DefaultUiFontFiles());
  font_ = f.font;
  fontFile_ = f.file;
  io.FontDefault = font_;
}

std::unique_ptr<ImGuiLayer> ImGuiLayer::CreateForWindow(SDL_Window* window, void* glContext,
                                                        std::string& error) {
  std::unique_ptr<ImGuiLayer> layer(new ImGuiLayer());
  layer->Setup();
  layer->backends_ = true;
  layer->sdlStarted_ = ImGui_ImplSDL2_InitForOpenGL(window, glContext);
  if (!layer->sdlStarted_) {
    error = "ui: Dear ImGui's SDL2 backend did not start";
    LogError(error);
    return nullptr;
  }
  // Returning null from here on still destroys the layer: with SDL2 started and OpenGL3 failed,
  // the destructor shuts down SDL2 alone and then the context.
  layer->glStarted_ = ImGui_ImplOpenGL3_Init("#version 330");
  if (!layer->glStarted_) {
    error = "ui: Dear ImGui's OpenGL3 backend did not start";
    LogError(error);
    return nullptr;
  }
  return layer;
}

std::unique_ptr<ImGuiLayer> ImGuiLayer::CreateWithoutBackends(glm::vec2 displaySize) {
  std::unique_ptr<ImGuiLayer> layer(new ImGuiLayer());
  layer->Setup();
  layer->SetDisplaySize(displaySize);
  return layer;
}

ImGuiLayer::~ImGuiLayer() {
  if (!ImGui::GetCurrentContext()) return;
  // The order matters: the open frame ends first, and the backends go before the context because
  // they keep their state in it.
  if (inFrame_) ImGui::EndFrame();
  if (glStarted_) ImGui_ImplOpenGL3_Shutdown();
  if (sdlStarted_) ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
}

void ImGuiLayer::ProcessEvent(const SDL_Event& event) {
  if (sdlStarted_) ImGui_ImplSDL2_ProcessEvent(&event);
}

void ImGuiLayer::NewFrame(double deltaSeconds) {
  if (inFrame_) ImGui::EndFrame();  // a frame that was never rendered (an early exit): drop it
  if (backends_) {
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
  } else {
    ImGui::GetIO().DeltaTime = deltaSeconds > 0.0 ? static_cast<float>(deltaSeconds) : 1.0f / 60.0f;
  }
  ImGui::NewFrame();
  inFrame_ = true;
}

void ImGuiLayer::Render() {
  if (!inFrame_) return;
  // ImGui::Render ends the frame itself, so no EndFrame is needed here.
  ImGui::Render();
  inFrame_ = false;
  if (glStarted_) ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void ImGuiLayer::SetDisplaySize(glm::vec2 pixels) {
  // Written as a negated test so that a NaN size is refused along with zero and negative ones; the
  // previous size then stays.
  if (backends_ || !(pixels.x > 0.0f && pixels.y > 0.0f)) return;
  ImGui::GetIO().DisplaySize = ImVec2(pixels.x, pixels.y);
}

bool ImGuiLayer::WantsMouse() const { return ImGui::GetCurrentContext() && ImGui::GetIO().WantCaptureMouse; }

}  // namespace vl
