#pragma once
// UiSystem: the UI of one scene. In the render phase it lays out every active UI object under each enabled
// UiCanvas and draws them with Dear ImGui; each frame, after input, the application hands it the pointer so
// that clicks reach buttons and the joystick knows when the pointer is over the UI.
//
// Order: canvases by sortingOrder (ascending, ties in hierarchy order); inside a canvas, depth-first
// pre-order — a parent before its children, children in order. Later elements draw on top and take clicks
// first. On one object the image draws first, then the button, then the text.
//
// Clicks: the topmost raycast target under the pointer takes it — an image or text with raycastTarget, or a
// button's own rect — unless a CanvasGroup at or above it has blocksRaycasts off. The click then goes to
// the nearest button at or above that element, if it is interactable; a target that is not in a button
// swallows the click (a popup's background keeps clicks from the buttons beneath it). A button is clicked
// when the pointer goes down and up over it.
//
// Headless (no UiContext, or one that is not drawing): the same layout, hit-testing and clicks, no drawing.
// A nested UiCanvas counts as an ordinary object of the canvas above it.
#include <cstdint>
#include <glm/vec2.hpp>
#include <string_view>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/scene_system.h"
#include "engine/ui/ui_context.h"
#include "engine/ui/ui_layout.h"

namespace vl {

class GameObject;
class Transform;
class UiButton;
class UiCanvas;
class UiImage;
class UiRect;
class UiText;

// One laid-out UI object.
struct UiElement {
  GameObject* object = nullptr;
  UiCanvas* canvas = nullptr;  // the canvas it is drawn with
  UiRect* rect = nullptr;      // null: fills its parent
  UiImage* image = nullptr;    // enabled components only
  UiText* text = nullptr;
  UiButton* button = nullptr;
  UiBox screen;                // window pixels
  glm::vec2 pixelScale{1.0f};  // window pixels per reference pixel here, canvas and transform scales
  float alpha = 1.0f;          // product of the enabled canvas groups at and above
  int buttonElement = -1;      // index of the nearest element with a button, at or above; -1 for none
  bool raycastable = true;     // no enabled CanvasGroup at or above has blocksRaycasts off
};

class UiSystem final : public SceneSystem {
 public:
  static constexpr int kOrder = 1000;  // after the scene's other render systems

  // Room for a few times the game's screens and popups laid out at once: opening one in play adds no growth.
  explicit UiSystem(Scene& scene) : scene_(scene) {
    elements_.reserve(512);
    sortedOrders_.reserve(64);
  }
  // The scene's UI system, added on first use.
  static UiSystem& Of(Scene& scene);

  int order() const override { return kOrder; }
  void OnRender(Scene& scene, const Time& time) override;  // Layout, then Draw while the context draws
  void OnComponentDestroyed(Component& component) override;

  // Computes every element from the scene as it is now. Queries below lay out again first, so they always
  // answer for the current hierarchy.
  void Layout();
  // Of the last Layout; the pointers in it are valid until the end of the frame.
  const std::vector<UiElement>& elements() const { return elements_; }

  // Routes one frame's pointer (against the last drawn layout when one stands, else a fresh one): hover and press states, and a click when the pointer goes up over the
  // button it went down on. Returns whether the pointer is over a raycast target.
  bool ProcessPointer(const UiPointer& pointer);

  bool IsPointerOverUi(glm::vec2 windowPoint);  // a raycast target lies under the point
  UiButton* ButtonAt(glm::vec2 windowPoint);    // the button a click at the point would reach, or null
  // The button is laid out and a click at its centre would reach it (what a player could press now).
  bool IsReachable(const UiButton& button);

  // The first button (in the scene's find order) on an object of that name: enabled on an active object,
  // unless includeInactive.
  static UiButton* FindButton(const Scene& scene, std::string_view objectName, bool includeInactive = false);

  // Emits the last layout into ImGui's background draw list. Needs an open ImGui frame.
  void Draw() const;

  // Called by UiCanvas as it is enabled and disabled.
  void AddCanvas(UiCanvas& canvas);
  void RemoveCanvas(UiCanvas& canvas);

 private:
  struct Walk {
    UiCanvas* canvas;
    UiSpace space;  // parent's space
    UiBox box;      // parent's rect in that space
    float alpha;
    bool raycastable;
    int buttonElement;
  };
  const UiContext& context() const;
  void SortCanvases();
  bool CanvasOrderStands() const;  // canvases_ is still the order SortCanvases would make
  void Visit(GameObject& go, const Walk& parent, bool isCanvasRoot);
  int HitElement(glm::vec2 point) const;
  UiButton* ResolveButton(int element) const;
  bool DrawnLayoutStands() const;  // elements_ are a drawn frame's, for the window size of now

  Scene& scene_;
  std::vector<UiElement> elements_;
  std::vector<UiCanvas*> enabledCanvases_;  // in the order enabled
  std::vector<UiCanvas*> canvases_;         // the roots of the last layout, in drawing order
  std::vector<int> sortedOrders_;           // their sortingOrder when sorted
  uint64_t sortedAtVersion_ = 0;            // the scene's hierarchyVersion then
  bool canvasesSorted_ = false;
  bool drawnLayoutStands_ = false;  // set by a drawn OnRender, cleared by any other layout or a destruction
  glm::vec2 drawnWindowSize_{0.0f};
  Ref<UiButton> hovered_;
  Ref<UiButton> pressed_;
};

}  // namespace vl
