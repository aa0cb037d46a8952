/*
 * Keeps the scene's enabled render components in lists and draws one frame from them. Components
 * add themselves in OnEnable and remove themselves in OnDisable, which keeps the raw pointers held
 * here from outlasting their use. OnRender passes the engine's Renderer, if there is one, to
 * Render, which picks camera, settings and light, uploads painted texels, then submits meshes and
 * planes between BeginFrame and EndFrame.
 */
#include "engine/render/components/render_system.h"

#include <algorithm>
#include <cassert>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/components/camera.h"
#include "engine/render/components/light.h"
#include "engine/render/components/mesh_renderer.h"
#include "engine/render/components/paintable_renderer.h"
#include "engine/render/components/render_environment.h"
#include "engine/render/renderer.h"

namespace vl {
namespace {

template <class T>
void AddOnce(std::vector<T*>& list, T* item) {
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

// Order matters because the front entry is the one used for lights and environments, and for
// cameras when none is tagged: removing A from A, B, C makes B the next choice.
template <class T>
void RemoveKeepingOrder(std::vector<T*>& list, T* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

RenderSystem& RenderSystem::Ensure(Scene& scene) { return scene.GetOrAddSystem<RenderSystem>(); }

void RenderSystem::OnRender(Scene& scene, const Time&) {
  if (Renderer* renderer = scene.engine().Get<Renderer>()) Render(*renderer);
}

Camera* RenderSystem::mainCamera() const {
  for (Camera* c : cameras_)
    if (c->gameObject().CompareTag("MainCamera")) return c;
  return cameras_.empty() ? nullptr : cameras_.front();
}

void RenderSystem::Render(Renderer& renderer) {
  FrameSetup setup;
  setup.viewport = renderer.targetSize();
  // With no enabled camera, setup keeps its default one and the frame is still drawn.
  if (const Camera* camera = mainCamera()) setup.camera = camera->view();
  setup.settings = environments_.empty() ? settings_ : environments_.front()->settings();
  setup.light = lights_.empty() ? defaultLight_ : lights_.front()->directional();

  // Painted regions reach their textures before the frame that shows them.
  for (PaintableRenderer* p : paintables_) {
    p->SyncPlane();
    if (PaintableSurface* s = p->surface()) s->Upload();
  }

  renderer.BeginFrame(setup);
  for (MeshRenderer* m : meshRenderers_)
    renderer.Submit(m->ResolveMesh(renderer), m->ResolveMaterial(renderer), m->transform().LocalToWorld(),
                    m->color);
  for (PaintableRenderer* p : paintables_)
    if (p->material().valid())
      renderer.Submit(p->planeMesh(), p->material(), p->transform().LocalToWorld(), p->color);
  renderer.EndFrame();
}

void RenderSystem::Add(MeshRenderer& r) {
  // slot_ doubles as the membership flag: -1 means not in the list, so a second Add does nothing.
  if (r.slot_ >= 0) return;
  r.slot_ = static_cast<int>(meshRenderers_.size());
  meshRenderers_.push_back(&r);
}

void RenderSystem::Remove(MeshRenderer& r) {
  if (r.slot_ < 0) return;
  assert(meshRenderers_[r.slot_] == &r);
  // Fills the gap with the last entry, which takes constant time but changes the order. Removing
  // slot 1 of A, B, C, D gives A, D, C, with D's slot_ now 1. When r is itself the last, its slot_
  // is rewritten with the same value, so the -1 must come at the end.
  MeshRenderer* last = meshRenderers_.back();
  meshRenderers_[r.slot_] = last;
  last->slot_ = r.slot_;
  meshRenderers_.pop_back();
  r.slot_ = -1;
}

void RenderSystem::Add(PaintableRenderer& p) { AddOnce(paintables_, &p); }
void RenderSystem::Remove(PaintableRenderer& p) { RemoveKeepingOrder(paintables_, &p); }
void RenderSystem::Add(Camera& c) { AddOnce(cameras_, &c); }
void RenderSystem::Remove(Camera& c) { RemoveKeepingOrder(cameras_, &c); }
void RenderSystem::Add(Light& l) { AddOnce(lights_, &l); }
void RenderSystem::Remove(Light& l) { RemoveKeepingOrder(lights_, &l); }
void RenderSystem::Add(RenderEnvironment& e) { AddOnce(environments_, &e); }
void RenderSystem::Remove(RenderEnvironment& e) { RemoveKeepingOrder(environments_, &e); }

}  // namespace vl
