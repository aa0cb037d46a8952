#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/detail/ui_draw.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"

namespace vl {
namespace {

template <class T>
T* EnabledComponent(const GameObject& go) {
  T* c = go.GetComponent<T>();
  return c && c->enabled() ? c : nullptr;
}

float Clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

UiButton* FindButtonIn(Transform& t, std::string_view name, bool includeInactive) {
  GameObject& go = t.gameObject();
  if (!includeInactive && !go.activeInHierarchy()) return nullptr;
  if (go.name() == name)
    if (UiButton* b = go.GetComponent<UiButton>(); b && (includeInactive || b->enabled())) return b;
  for (Transform* child : t.children())
    if (UiButton* b = FindButtonIn(*child, name, includeInactive)) return b;
  return nullptr;
}

}  // namespace

UiSystem& UiSystem::Of(Scene& scene) { return scene.GetOrAddSystem<UiSystem>(scene); }

const UiContext& UiSystem::context() const {
  static const UiContext kHeadless;
  const UiContext* c = scene_.engine().Get<UiContext>();
  return c ? *c : kHeadless;
}

// ---- Layout
// ------------------------------------------------------------------------------------------------

void UiSystem::Layout() {
  for (const UiElement& e : elements_)
    if (e.rect) e.rect->laidOut_ = false;
  elements_.clear();
  canvases_.clear();
  for (Transform* root : scene_.rootTransforms()) CollectCanvases(*root);
  // Insertion sort: stable like std::stable_sort but without its temporary buffer, and a scene has few
  // canvases.
  for (size_t i = 1; i < canvases_.size(); ++i)
    for (size_t j = i; j > 0 && canvases_[j - 1]->sortingOrder > canvases_[j]->sortingOrder; --j)
      std::swap(canvases_[j - 1], canvases_[j]);

  const glm::vec2 window = context().windowSize();
  for (UiCanvas* canvas : canvases_) {
    const float s = ScaleToFit(window, canvas->referenceResolution);
    canvas->scaleFactor_ = s;
    Walk root;
    root.canvas = canvas;
    root.space.scale = glm::vec2(s);
    root.box = {glm::vec2(0.0f), window / s};  // the whole window, in reference pixels
    root.alpha = 1.0f;
    root.raycastable = true;
    root.buttonElement = -1;
    Visit(canvas->gameObject(), root, true);
  }
}

void UiSystem::CollectCanvases(Transform& t) {
  GameObject& go = t.gameObject();
  if (!go.activeInHierarchy()) return;
  if (UiCanvas* c = go.GetComponent<UiCanvas>()) {
    if (c->enabled()) canvases_.push_back(c);
    return;  // whatever lies below belongs to this canvas, drawn or not
  }
  for (Transform* child : t.children()) CollectCanvases(*child);
}

void UiSystem::Visit(GameObject& go, const Walk& parent, bool isCanvasRoot) {
  if (!go.activeInHierarchy()) return;
  UiElement e;
  e.object = &go;
  e.canvas = parent.canvas;
  e.rect = go.GetComponent<UiRect>();

  Walk here = parent;
  if (isCanvasRoot) {
    // The canvas covers the window whatever its own rect says; its transform does not move it.
  } else {
    const glm::vec3 s3 = go.transform().localScale();
    const glm::vec2 localScale(s3.x, s3.y);
    here.box = e.rect ? LayoutRect(parent.box, *e.rect) : parent.box;
    const glm::vec2 pivot = e.rect ? PivotPoint(here.box, e.rect->pivot) : here.box.center();
    here.space = ChildSpace(parent.space, pivot, localScale);
  }
  if (const CanvasGroup* g = EnabledComponent<CanvasGroup>(go)) {
    here.alpha *= Clamp01(g->alpha);
    here.raycastable = here.raycastable && g->blocksRaycasts;
  }
  e.screen = here.space.Apply(here.box);
  e.pixelScale = glm::abs(here.space.scale);
  e.alpha = here.alpha;
  e.raycastable = here.raycastable;
  e.image = EnabledComponent<UiImage>(go);
  e.text = EnabledComponent<UiText>(go);
  e.button = EnabledComponent<UiButton>(go);
  if (e.button) here.buttonElement = static_cast<int>(elements_.size());
  e.buttonElement = here.buttonElement;
  if (e.rect) {
    e.rect->screenRect_ = e.screen;
    e.rect->laidOut_ = true;
  }
  elements_.push_back(e);

  for (Transform* child : go.transform().children()) Visit(child->gameObject(), here, false);
}

void UiSystem::OnComponentDestroyed(Component&) {
  // Elements point at components; this one is freed at the end of the frame. Every other listed component
  // is still alive here: any earlier destruction came through this hook and emptied the list.
  for (const UiElement& e : elements_)
    if (e.rect) e.rect->laidOut_ = false;
  elements_.clear();
  canvases_.clear();
}

// ---- Pointer
// -----------------------------------------------------------------------------------------------

int UiSystem::HitElement(glm::vec2 point) const {
  for (int i = static_cast<int>(elements_.size()) - 1; i >= 0; --i) {
    const UiElement& e = elements_[i];
    if (!e.raycastable || !e.screen.Contains(point)) continue;
    const bool target = e.button || (e.image && e.image->raycastTarget) || (e.text && e.text->raycastTarget);
    if (target) return i;
  }
  return -1;
}

UiButton* UiSystem::ResolveButton(int element) const {
  if (element < 0) return nullptr;
  const int b = elements_[element].buttonElement;
  if (b < 0) return nullptr;
  UiButton* button = elements_[b].button;
  return button->IsInteractable() ? button : nullptr;
}

bool UiSystem::ProcessPointer(const UiPointer& pointer) {
  Layout();
  const int hit = HitElement(pointer.position);
  UiButton* target = ResolveButton(hit);

  if (hovered_.Get() != target) {
    if (UiButton* old = hovered_.Get()) old->hovered_ = false;
    hovered_ = target;
    if (target) target->hovered_ = true;
  }
  if (pointer.down) {
    if (UiButton* old = pressed_.Get()) old->pressed_ = false;
    pressed_ = target;
    if (target) target->pressed_ = true;
  }
  if (pointer.up) {
    UiButton* pressed = pressed_.Get();
    pressed_.Reset();
    if (pressed) {
      pressed->pressed_ = false;
      if (pressed == target) pressed->Click();
    }
  }
  return hit >= 0;
}

bool UiSystem::IsPointerOverUi(glm::vec2 windowPoint) {
  Layout();
  return HitElement(windowPoint) >= 0;
}

UiButton* UiSystem::ButtonAt(glm::vec2 windowPoint) {
  Layout();
  return ResolveButton(HitElement(windowPoint));
}

bool UiSystem::IsReachable(const UiButton& button) {
  Layout();
  for (const UiElement& e : elements_) {
    if (e.button != &button) continue;
    const glm::vec2 size = e.screen.size();
    return size.x > 0.0f && size.y > 0.0f && ResolveButton(HitElement(e.screen.center())) == &button;
  }
  return false;
}

UiButton* UiSystem::FindButton(const Scene& scene, std::string_view objectName, bool includeInactive) {
  for (Transform* root : scene.rootTransforms())
    if (UiButton* b = FindButtonIn(*root, objectName, includeInactive)) return b;
  return nullptr;
}

// ---- Rendering
// ---------------------------------------------------------------------------------------------

void UiSystem::OnRender(Scene&, const Time&) {
  Layout();
  if (context().drawing()) Draw();
}

void UiSystem::Draw() const {
  detail::UiDrawer drawer(context().font());
  if (!drawer.ready()) return;
  for (const UiElement& e : elements_) {
    if (e.image) drawer.Image(e, *e.image);
    if (e.button) drawer.Button(e, *e.button);
    if (e.text) drawer.Text(e, *e.text);
  }
}

}  // namespace vl
