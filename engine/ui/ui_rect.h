#pragma once
// UiRect: where a UI object sits inside its parent rect (see UiAnchoring in ui_layout.h for the rules and
// the coordinate system). The object's transform scale (x, y) scales the rect and all its children around
// the pivot, so scale tweens animate UI; the transform's position and rotation are not used by the UI.
//
// An object under a canvas without a UiRect fills its parent's rect.
#include "engine/ui/ui_component.h"
#include "engine/ui/ui_layout.h"

namespace vl {

class UiRect : public UiComponent, public UiAnchoring {
 public:
  UiRect() : UiComponent(UiKind::Rect) {}
  void SetAnchors(glm::vec2 min, glm::vec2 max) {
    anchorMin = min;
    anchorMax = max;
  }
  // Fills the parent, inset by `inset` reference pixels on every side.
  void StretchToParent(float inset = 0.0f) {
    SetAnchors(glm::vec2(0.0f), glm::vec2(1.0f));
    anchoredPosition = glm::vec2(0.0f);
    sizeDelta = glm::vec2(-2.0f * inset);
  }
  // Fixed size (reference pixels) at one anchor point of the parent, pivot on that point too.
  void PlaceAt(glm::vec2 anchor, glm::vec2 size, glm::vec2 offset = glm::vec2(0.0f)) {
    SetAnchors(anchor, anchor);
    pivot = anchor;
    sizeDelta = size;
    anchoredPosition = offset;
  }

  // Window pixels covered at the last layout (after every scale); empty before the first one.
  const UiBox& screenRect() const { return screenRect_; }
  bool laidOut() const { return laidOut_; }  // false while not under an active canvas at the last layout

 private:
  friend class UiSystem;
  UiBox screenRect_;
  bool laidOut_ = false;
};

}  // namespace vl
