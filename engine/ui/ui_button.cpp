/*
 * Decides whether a button may be clicked, which state it shows and which colour that gives.
 * Click, state and StateColor all rest on IsInteractable, so a blocked button neither runs onClick
 * nor looks hovered.
 */
#include "engine/ui/ui_button.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas_group.h"

namespace vl {

bool UiButton::IsInteractable() const {
  if (!interactable || !isActiveAndEnabled()) return false;
  // Starts at the button's own object; a disabled group is passed over.
  for (const Transform* t = &transform(); t; t = t->parent()) {
    const CanvasGroup* g = t->gameObject().GetComponent<CanvasGroup>();
    if (g && g->enabled() && !g->interactable) return false;
  }
  return true;
}

bool UiButton::Click() {
  if (!IsInteractable()) return false;
  // Counted before the listeners run, so one that reads clickCount() sees this click included.
  ++clickCount_;
  onClick.Invoke();
  return true;
}

UiButtonState UiButton::state() const {
  if (!IsInteractable()) return UiButtonState::Disabled;
  if (pressed_ && hovered_) return UiButtonState::Pressed;
  // Held with the pointer off the button falls through to Normal.
  if (hovered_) return UiButtonState::Highlighted;
  return UiButtonState::Normal;
}

namespace {

glm::vec4 OrShade(const glm::vec4& given, const glm::vec4& normal, float shade) {
  // Alpha 0 counts as given and stays invisible.
  if (given.a >= 0.0f) return given;
  return {normal.r * shade, normal.g * shade, normal.b * shade, normal.a};
}

}  // namespace

glm::vec4 UiButton::StateColor() const {
  if (!transition) return normalColor;
  switch (state()) {
    case UiButtonState::Highlighted:
      return OrShade(highlightedColor, normalColor, highlightedShade);
    case UiButtonState::Pressed:
      return OrShade(pressedColor, normalColor, pressedShade);
    case UiButtonState::Disabled:
      return disabledColor;
    case UiButtonState::Normal:
      break;
  }
  return normalColor;
}

}  // namespace vl
