#pragma once
// RenderSystem: draws a scene. In the render phase it takes the engine's Renderer service
// (engine.Provide<vl::Renderer>(&renderer); none: nothing is drawn), uploads painted surfaces, and submits
// every enabled MeshRenderer and PaintableRenderer on an active object through the main camera, with the
// scene's environment and light. The UI draws after it (a system of higher order(), or FrameLoop::render),
// then the window swaps.
//
// Components register themselves when enabled, so a frame walks flat lists and allocates nothing once warm.
// Call Ensure(scene) when a scene is made, so that a scene with nothing to draw still clears the screen.
#include <vector>

#include "engine/core/scene_system.h"
#include "engine/render/render_settings.h"

namespace vl {

class Camera;
class Light;
class MeshRenderer;
class PaintableRenderer;
class RenderEnvironment;
class Renderer;

class RenderSystem final : public SceneSystem {
 public:
  static RenderSystem& Ensure(Scene& scene);

  int order() const override { return 1000; }  // after the other systems' render work
  void OnRender(Scene& scene, const Time& time) override;

  // Draws the scene with renderer now: BeginFrame, submissions, EndFrame.
  void Render(Renderer& renderer);

  // The look used when no RenderEnvironment is enabled.
  RenderSettings& settings() { return settings_; }
  // The light used when no Light is enabled (DirectionalLight's default: white, from above at an angle).
  DirectionalLight& defaultLight() { return defaultLight_; }

  Camera* mainCamera() const;
  Light* mainLight() const { return lights_.empty() ? nullptr : lights_.front(); }
  RenderEnvironment* environment() const { return environments_.empty() ? nullptr : environments_.front(); }
  size_t meshRendererCount() const { return meshRenderers_.size(); }

  // Registration, called by the components as they are enabled and disabled.
  void Add(MeshRenderer& r);
  void Remove(MeshRenderer& r);
  void Add(PaintableRenderer& p);
  void Remove(PaintableRenderer& p);
  void Add(Camera& c);
  void Remove(Camera& c);
  void Add(Light& l);
  void Remove(Light& l);
  void Add(RenderEnvironment& e);
  void Remove(RenderEnvironment& e);

 private:
  std::vector<MeshRenderer*> meshRenderers_;  // unordered (swap-removed)
  std::vector<PaintableRenderer*> paintables_;
  std::vector<Camera*> cameras_;  // in the order enabled
  std::vector<Light*> lights_;
  std::vector<RenderEnvironment*> environments_;
  RenderSettings settings_;
  DirectionalLight defaultLight_;
};

}  // namespace vl
