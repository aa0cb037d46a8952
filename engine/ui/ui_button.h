#pragma once
// UiButton: a clickable rect with an optional background and label. A click with the pointer (press and
// release over the same button) or Click() from code runs onClick.
//
// The button draws its background in the colour of its state (normal, highlighted under the pointer,
// pressed, disabled) and the label centred over it; a colour with alpha 0 draws nothing, so a button can
// also be an invisible click area over an image.
#include <glm/vec4.hpp>
#include <string>

#include "engine/ui/ui_component.h"
#include "engine/ui/ui_event.h"

namespace vl {

enum class UiButtonState { Normal, Highlighted, Pressed, Disabled };

class UiButton : public UiComponent {
 public:
  UiButton() : UiComponent(UiKind::Button) {}
  std::string label;        // drawn centred; empty draws none
  float labelSize = 28.0f;  // reference pixels
  glm::vec4 labelColor{0.12f, 0.12f, 0.12f, 1.0f};
  glm::vec4 normalColor{1.0f};
  // Under the pointer and while held. Left unset (alpha below 0, the default) they are normalColor darkened
  // by the shade below, so a coloured button with a white label stays readable on hover.
  glm::vec4 highlightedColor{0.0f, 0.0f, 0.0f, -1.0f};
  glm::vec4 pressedColor{0.0f, 0.0f, 0.0f, -1.0f};
  float highlightedShade = 0.88f;  // rgb factor of an unset highlightedColor
  float pressedShade = 0.72f;      // rgb factor of an unset pressedColor
  glm::vec4 disabledColor{0.75f, 0.75f, 0.75f, 0.5f};
  float rounding = 8.0f;  // corner radius, reference pixels
  bool interactable = true;
  bool transition = true;  // false: always drawn in normalColor, whatever the state

  UiEvent onClick;

  // Runs onClick once when the button can be clicked (IsInteractable); returns whether it ran.
  bool Click();
  // Interactable, enabled on an active object, and no enabled CanvasGroup at or above says otherwise.
  bool IsInteractable() const;

  UiButtonState state() const;  // as drawn this frame
  glm::vec4 StateColor() const;
  int clickCount() const { return clickCount_; }  // clicks that ran onClick since creation

 private:
  friend class UiSystem;
  bool hovered_ = false;
  bool pressed_ = false;
  int clickCount_ = 0;
};

}  // namespace vl
