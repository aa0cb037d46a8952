// Renderer cost: 5,000 instanced pieces through the null backend (CPU side only) and through OpenGL on a
// hidden window (SDL's offscreen driver without a display), plus decal painting. Each reports heap
// allocations per frame once warm (target 0).
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <string>

#include "engine/core/alloc_counter.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/components/camera.h"
#include "engine/render/components/mesh_renderer.h"
#include "engine/render/components/render_system.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/null_renderer.h"
#include "engine/render/paint/paint_decal.h"
#include "engine/render/render_window.h"

namespace {

constexpr int kPieces = 5000;

// A field of sand pieces in front of the camera: boxes and spheres (168 triangles) or boxes only, two opaque
// materials, a tenth of the pieces transparent.
struct Scene {
  vl::MeshHandle meshes[2];
  vl::MaterialHandle materials[3];
  std::vector<glm::mat4> models;
  std::vector<glm::vec4> tints;
  vl::FrameSetup setup;

  Scene(vl::Renderer& r, bool boxesOnly) {
    meshes[0] = r.CreateMesh(vl::MakeBox());
    meshes[1] = r.CreateMesh(boxesOnly ? vl::MakeBox() : vl::MakeSphere(0.5f, 12, 8));
    materials[0] = r.CreateMaterial({});
    vl::MaterialDesc m;
    m.color = {0.9f, 0.8f, 0.5f, 1.0f};
    materials[1] = r.CreateMaterial(m);
    m.transparent = true;
    m.color.a = 0.6f;
    materials[2] = r.CreateMaterial(m);
    for (int i = 0; i < kPieces; ++i) {
      const float x = static_cast<float>(i % 100) * 0.3f - 15.0f,
                  z = static_cast<float>(i / 100) * 0.3f + 5.0f;
      models.push_back(
          glm::scale(glm::translate(glm::mat4(1.0f), {x, std::sin(x + z) * 0.5f, z}), glm::vec3(0.2f)));
      tints.push_back({0.5f + 0.5f * std::sin(float(i)), 0.7f, 0.4f, 1.0f});
    }
    setup.camera.position = {0, 6, -4};
    setup.camera.rotation = glm::angleAxis(glm::radians(35.0f), glm::vec3(1, 0, 0));
    setup.settings.fog.enabled = true;
  }

  void Draw(vl::Renderer& r) {
    r.BeginFrame(setup);
    for (int i = 0; i < kPieces; ++i)
      r.Submit(meshes[i & 1], materials[i % 10 == 0 ? 2 : (i >> 1) & 1], models[i], tints[i]);
    r.EndFrame();
  }
};

void ReportAllocations(benchmark::State& state, uint64_t before) {
  state.counters["allocs_per_frame"] =
      static_cast<double>(vl::AllocationCount() - before) / static_cast<double>(state.iterations());
  if (!vl::AllocationCountingAvailable()) state.SetLabel("allocation counting off in this build");
}

void BM_NullRenderer5000Pieces(benchmark::State& state) {
  vl::NullRenderer r;
  Scene scene(r, false);
  for (int i = 0; i < 3; ++i) scene.Draw(r);  // warm: buffers reach their size
  const uint64_t before = vl::AllocationCount();
  for (auto _ : state) scene.Draw(r);
  ReportAllocations(state, before);
  state.counters["draw_calls"] = r.stats().drawCalls;
  state.counters["instances"] = r.stats().instances;
}
BENCHMARK(BM_NullRenderer5000Pieces)->Unit(benchmark::kMillisecond);

// The scene path: 5,000 MeshRenderer components (on objects under a few parents) drawn by the RenderSystem
// into the null renderer, a tenth of them moving each frame.
void BM_RenderSystem5000MeshRenderers(benchmark::State& state) {
  vl::Engine engine;
  vl::NullRenderer renderer;
  engine.Provide<vl::Renderer>(&renderer);
  vl::Scene& scene = engine.scenes().CreateScene("Bench");
  vl::RenderSystem& system = vl::RenderSystem::Ensure(scene);
  vl::GameObject& cam = scene.CreateGameObject("Camera");
  cam.SetTag("MainCamera");
  cam.transform().SetPosition({0, 6, -4});
  cam.AddComponent<vl::Camera>();
  std::vector<vl::Transform*> moving;
  for (int p = 0; p < 10; ++p) {
    vl::GameObject& parent = scene.CreateGameObject("Pile");
    for (int i = 0; i < kPieces / 10; ++i) {
      vl::GameObject& go = scene.CreateGameObject("Piece", &parent.transform());
      go.transform().SetLocalPosition({float(i % 25) * 0.3f, float(p) * 0.3f, float(i / 25) * 0.3f});
      go.transform().SetLocalScale(glm::vec3(0.2f));
      vl::MeshRenderer& m = go.AddComponent<vl::MeshRenderer>();
      m.mesh = i % 2 ? vl::MeshKind::Box : vl::MeshKind::Sphere;
      m.color = {0.9f, 0.7f, float(i % 7) / 7.0f, 1.0f};
      if (i % 10 == 0) moving.push_back(&go.transform());
    }
  }
  float t = 0;
  const auto frame = [&] {
    t += 0.02f;
    for (vl::Transform* tr : moving)
      tr->SetLocalPosition(tr->localPosition() + glm::vec3(0, std::sin(t) * 0.01f, 0));
    system.Render(renderer);
  };
  for (int i = 0; i < 3; ++i) frame();
  const uint64_t before = vl::AllocationCount();
  for (auto _ : state) frame();
  ReportAllocations(state, before);
  state.counters["draw_calls"] = renderer.stats().drawCalls;
  state.counters["instances"] = renderer.stats().instances;
  engine.scenes().UnloadAll();
}
BENCHMARK(BM_RenderSystem5000MeshRenderers)->Unit(benchmark::kMillisecond);

struct GlContext {
  std::unique_ptr<vl::RenderWindow> window;
  std::unique_ptr<vl::GlRenderer> renderer;
  std::string error;
  GlContext() {
    vl::RenderWindowOptions o;
    o.hidden = true;
    o.vsync = false;
    window = vl::RenderWindow::Create(o, error);
    if (window) renderer = vl::GlRenderer::Create(*window, error);
  }
};

// Scene pass of 5,000 pieces at 1280x720, waited for with glFinish (llvmpipe renders on worker threads), then
// the swap. Args: boxes only (else half spheres), and the kept-frame copy for screenshots on.
void BM_GlRenderer5000Pieces(benchmark::State& state) {
  GlContext gl;
  if (!gl.renderer) {
    state.SkipWithError(("no OpenGL context: " + gl.error).c_str());
    return;
  }
  gl.renderer->SetKeepLastFrame(state.range(1) != 0);
  Scene scene(*gl.renderer, state.range(0) != 0);
  scene.setup.viewport = gl.window->drawableSize();
  for (int i = 0; i < 3; ++i) {
    scene.Draw(*gl.renderer);
    gl.window->Swap();
  }
  glFinish();
  const uint64_t before = vl::AllocationCount();
  for (auto _ : state) {
    scene.Draw(*gl.renderer);
    gl.window->Swap();
    glFinish();
  }
  ReportAllocations(state, before);
  state.counters["draw_calls"] = gl.renderer->stats().drawCalls;
  state.counters["instances"] = gl.renderer->stats().instances;
  state.SetLabel(gl.window->videoDriver() + ", " + gl.window->glVersion());
}
BENCHMARK(BM_GlRenderer5000Pieces)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 1})
    ->ArgNames({"boxes_only", "keep_frame"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The digging track: one eraser decal per frame on a 1024 x 1024 sand surface, moving along, and the upload
// of the changed region.
void BM_PaintTrackDecal(benchmark::State& state) {
  vl::NullRenderer r;
  vl::PaintableSurface surface(1024, 1024, {210, 190, 130, 255}, &r);
  surface.SetPlane(glm::mat4(1.0f), {40, 40});
  vl::Decal decal;
  decal.blend = vl::DecalBlend::Erase;
  decal.shape = vl::DecalShape::Square;
  decal.scale = {1.2f, 0.45f, 0.45f};
  const glm::quat rotation = glm::angleAxis(glm::radians(45.0f), glm::vec3(1, 0, 0));
  float t = 0;
  const uint64_t before = vl::AllocationCount();
  int64_t texels = 0;
  for (auto _ : state) {
    t += 0.05f;
    const glm::vec3 at(std::sin(t * 0.1f) * 15.0f, 0, std::fmod(t, 36.0f) - 18.0f);
    texels += vl::PaintDecal(surface, at, rotation, decal, 1);
    surface.Upload();
  }
  ReportAllocations(state, before);
  state.counters["texels_per_decal"] = static_cast<double>(texels) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PaintTrackDecal)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
