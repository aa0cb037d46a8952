/*
 * Turns a scene's active UI hierarchy into a flat list of elements in drawing order, then draws
 * that list and answers pointer queries from it. Layout sorts the root canvases and walks each one
 * with Visit, which hands box, scale, alpha and button index down from parent to child. Drawing
 * reads the list forwards and hit-testing reads it backwards, so what is drawn last is hit first.
 * OnRender marks its layout as drawn so that ProcessPointer can reuse it; any other Layout call, a
 * destroyed component or a new window size ends that reuse.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/type_cast.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/detail/ui_draw.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"

namespace vl {
namespace {

// A NaN would pass through std::clamp unchanged, so every non-finite value becomes 0, infinity
// included.
float Clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

// Depth-first, an object before its children. An inactive object hides its whole subtree unless
// includeInactive; a name match without a usable button does not end the search, which goes on
// into the children.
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

// The static default stands in when the engine has no UiContext, so callers get a valid reference
// and need no null check.
const UiContext& UiSystem::context() const {
  static const UiContext kHeadless;
  const UiContext* c = scene_.engine().Get<UiContext>();
  return c ? *c : kHeadless;
}

// ---- Layout ----------------------------------------------------------------------------------------------

namespace {

// The position of t in the scene's find order, as sibling indices from the root down (root first).
int HierarchyPath(const Scene& scene, const Transform& t, int (&path)[64]) {
  int depth = 0;
  const Transform* top = &t;
  for (const Transform* p = &t; p && depth < 64; p = p->parent()) {
    top = p;
    // Filled from t upwards: path[0] is t's own index and path[depth - 1] the root's. A root gets
    // -1 here, replaced below by its place in the scene's root list.
    path[depth++] = p->parent() ? p->GetSiblingIndex() : -1;
  }
  const auto& roots = scene.rootTransforms();
  for (size_t i = 0; i < roots.size(); ++i)
    if (roots[i] == top) path[depth - 1] = static_cast<int>(i);
  return depth;
}

// Compares from the root ends of both paths down to the first difference. With a stored as {2, 0}
// and b as {5, 1, 0}, the roots tie at 0, then 2 against 1 puts b first.
bool PrecedesInHierarchy(const Scene& scene, const Transform& a, const Transform& b) {
  int pa[64], pb[64];
  const int da = HierarchyPath(scene, a, pa), db = HierarchyPath(scene, b, pb);
  for (int i = da - 1, j = db - 1; i >= 0 && j >= 0; --i, --j)
    if (pa[i] != pb[j]) return pa[i] < pb[j];
  return da < db;  // an ancestor comes before its descendants
}

bool HasCanvasAbove(const UiCanvas& canvas) {
  for (const Transform* t = canvas.transform().parent(); t; t = t->parent())
    if (t->gameObject().GetComponent<UiCanvas>()) return true;
  return false;
}

}  // namespace

void UiSystem::AddCanvas(UiCanvas& canvas) {
  if (std::find(enabledCanvases_.begin(), enabledCanvases_.end(), &canvas) == enabledCanvases_.end()) {
    enabledCanvases_.push_back(&canvas);
    canvasesSorted_ = false;
  }
}

void UiSystem::RemoveCanvas(UiCanvas& canvas) {
  std::erase(enabledCanvases_, &canvas);
  // Dropped here too, so that no pointer to it stays in the sorted list. sortedOrders_ is now out
  // of step, which the cleared flag covers until the next sort.
  std::erase(canvases_, &canvas);
  canvasesSorted_ = false;
}

bool UiSystem::CanvasOrderStands() const {
  // This test must come first: sortedOrders_ matches canvases_ index by index only while
  // canvasesSorted_ is true.
  if (!canvasesSorted_ || sortedAtVersion_ != scene_.hierarchyVersion()) return false;
  for (size_t i = 0; i < canvases_.size(); ++i)
    if (canvases_[i]->sortingOrder != sortedOrders_[i]) return false;
  return true;
}

void UiSystem::SortCanvases() {
  // The order holds until a canvas comes or goes, the tree changes shape or a sortingOrder changes: a
  // sort walks each canvas's path to the root.
  if (CanvasOrderStands()) return;
  canvases_.clear();
  for (UiCanvas* c : enabledCanvases_)
    if (!HasCanvasAbove(*c)) canvases_.push_back(c);  // a nested canvas is drawn with the one above it
  // Insertion sort: stable, allocation-free, and a scene has a handful of canvases.
  const auto before = [this](const UiCanvas* a, const UiCanvas* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return PrecedesInHierarchy(scene_, a->transform(), b->transform());
  };
  for (size_t i = 1; i < canvases_.size(); ++i)
    for (size_t j = i; j > 0 && before(canvases_[j], canvases_[j - 1]); --j)
      std::swap(canvases_[j - 1], canvases_[j]);
  sortedOrders_.clear();
  for (const UiCanvas* c : canvases_) sortedOrders_.push_back(c->sortingOrder);
  sortedAtVersion_ = scene_.hierarchyVersion();
  canvasesSorted_ = true;
}

void UiSystem::Layout() {
  drawnLayoutStands_ = false;
  // Reset through the old list before it is emptied, so a rect that this layout no longer reaches
  // reads as not laid out.
  for (const UiElement& e : elements_)
    if (e.rect) e.rect->laidOut_ = false;
  elements_.clear();
  SortCanvases();

  const glm::vec2 window = context().windowSize();
  for (UiCanvas* canvas : canvases_) {
    const float s = ScaleToFit(window, canvas->referenceResolution);
    canvas->scaleFactor_ = s;
    Walk root;
    root.canvas = canvas;
    root.space.scale = glm::vec2(s);
    // For a 1920x720 window and a 1280x720 reference, s is 1 and the box is 1920x720: the root box
    // can be larger than the reference, and anchors reach the real window edges.
    root.box = {glm::vec2(0.0f), window / s};  // the whole window, in reference pixels
    root.alpha = 1.0f;
    root.raycastable = true;
    root.buttonElement = -1;
    Visit(canvas->gameObject(), root, true);
  }
}

void UiSystem::Visit(GameObject& go, const Walk& parent, bool isCanvasRoot) {
  if (!go.activeInHierarchy()) return;
  UiElement e;
  e.object = &go;
  e.canvas = parent.canvas;
  const CanvasGroup* group = nullptr;
  // One pass over the components; the first of each kind counts, as GetComponent would find it.
  for (const auto& c : go.components()) {
    auto* u = TypeCast<UiComponent>(c.get());
    if (!u || u->isBeingDestroyed()) continue;
    const bool on = u->enabled();
    switch (u->uiKind()) {
      // A rect counts even when disabled; the other kinds need an enabled component, so a disabled
      // first image gives way to a later enabled one.
      case UiKind::Rect:
        if (!e.rect) e.rect = static_cast<UiRect*>(u);
        break;
      case UiKind::Image:
        if (!e.image && on) e.image = static_cast<UiImage*>(u);
        break;
      case UiKind::Text:
        if (!e.text && on) e.text = static_cast<UiText*>(u);
        break;
      case UiKind::Button:
        if (!e.button && on) e.button = static_cast<UiButton*>(u);
        break;
      case UiKind::Group:
        if (!group && on) group = static_cast<const CanvasGroup*>(u);
        break;
      case UiKind::Canvas:
        break;
    }
  }

  Walk here = parent;
  if (!isCanvasRoot) {
    // (The canvas itself covers the window whatever its own rect says; its transform does not move it.)
    const glm::vec3 s3 = go.transform().localScale();
    here.box = e.rect ? LayoutRect(parent.box, *e.rect) : parent.box;
    const glm::vec2 pivot = e.rect ? PivotPoint(here.box, e.rect->pivot) : here.box.center();
    // The box stays in the parent's coordinates and the new space scales around the pivot. With a
    // parent scale of 1.5 at offset 0, pivot x 100 and local scale 2, the pivot stays at window x
    // 150 and a point at x 110 lands at 180.
    here.space = ChildSpace(parent.space, pivot, glm::vec2(s3.x, s3.y));
  }
  if (group) {
    // Groups multiply: 0.5 inside 0.5 gives 0.25. Raycasting, once switched off, cannot be
    // switched on again further down.
    here.alpha *= Clamp01(group->alpha);
    here.raycastable = here.raycastable && group->blocksRaycasts;
  }
  e.screen = here.space.Apply(here.box);
  e.pixelScale = glm::abs(here.space.scale);
  e.alpha = here.alpha;
  e.raycastable = here.raycastable;
  // The size before push_back is the index this element is about to get, so this must run before
  // the push. Children inherit it through `here`.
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
  // Only the derived list is emptied; enabledCanvases_ stays, and the next SortCanvases rebuilds
  // from it.
  canvases_.clear();
  canvasesSorted_ = false;
  drawnLayoutStands_ = false;
}

// ---- Pointer ---------------------------------------------------------------------------------------------

int UiSystem::HitElement(glm::vec2 point) const {
  for (int i = static_cast<int>(elements_.size()) - 1; i >= 0; --i) {
    const UiElement& e = elements_[i];
    if (!e.raycastable || !e.screen.Contains(point)) continue;
    const bool target = e.button || (e.image && e.image->raycastTarget) || (e.text && e.text->raycastTarget);
    if (target) return i;
  }
  return -1;
}

// A button that is not interactable gives null rather than a search further up or below, so it
// still swallows the click.
UiButton* UiSystem::ResolveButton(int element) const {
  if (element < 0) return nullptr;
  const int b = elements_[element].buttonElement;
  if (b < 0) return nullptr;
  UiButton* button = elements_[b].button;
  return button->IsInteractable() ? button : nullptr;
}

bool UiSystem::ProcessPointer(const UiPointer& pointer) {
  // A drawn frame's layout is what the player clicked on, and nothing has moved since (input comes before the
  // next frame's update): hit-test it as it stands instead of walking every UI object again.
  if (!DrawnLayoutStands()) Layout();
  const int hit = HitElement(pointer.position);
  UiButton* target = ResolveButton(hit);

  if (hovered_.Get() != target) {
    if (UiButton* old = hovered_.Get()) old->hovered_ = false;
    hovered_ = target;
    if (target) target->hovered_ = true;
  }
  if (pointer.down) {
    if (UiButton* old = pressed_.Get()) old->pressed_ = false;
    // Pressing on anything but a usable button stores null, so a later release over a button
    // clicks nothing.
    pressed_ = target;
    if (target) target->pressed_ = true;
  }
  if (pointer.up) {
    UiButton* pressed = pressed_.Get();
    // The press state is cleared before Click, so listeners already see the button released.
    pressed_.Reset();
    if (pressed) {
      pressed->pressed_ = false;
      if (pressed == target) pressed->Click();
    }
  }
  // `hit` is a plain index taken before the click, so it holds even if a listener empties
  // elements_.
  return hit >= 0;
}

bool UiSystem::IsPointerOverUi(glm::vec2 windowPoint) {
  // This fresh layout also ends the reuse of the drawn one, so the next ProcessPointer lays out
  // again unless a frame is drawn first.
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
    // An image or text on a child of the button may cover the centre and still count, since it
    // resolves to the same button.
    return size.x > 0.0f && size.y > 0.0f && ResolveButton(HitElement(e.screen.center())) == &button;
  }
  return false;
}

UiButton* UiSystem::FindButton(const Scene& scene, std::string_view objectName, bool includeInactive) {
  for (Transform* root : scene.rootTransforms())
    if (UiButton* b = FindButtonIn(*root, objectName, includeInactive)) return b;
  return nullptr;
}

// ---- Rendering -------------------------------------------------------------------------------------------

void UiSystem::OnRender(Scene&, const Time&) {
  Layout();
  if (!context().drawing()) return;
  Draw();
  // Set after Layout, which clears it. When the context is not drawing it stays false, and each
  // ProcessPointer lays out afresh.
  drawnLayoutStands_ = true;
  drawnWindowSize_ = context().windowSize();
}

bool UiSystem::DrawnLayoutStands() const {
  return drawnLayoutStands_ && drawnWindowSize_ == context().windowSize();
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
