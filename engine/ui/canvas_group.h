#pragma once
// CanvasGroup: settings shared by a UI object and everything below it.
#include "engine/ui/ui_component.h"

namespace vl {

class CanvasGroup : public UiComponent {
 public:
  CanvasGroup() : UiComponent(UiKind::Group) {}
  float alpha = 1.0f;          // multiplies the alpha of everything drawn at and below this object
  bool interactable = true;    // false: buttons at and below do not react (to the pointer or to Click())
  bool blocksRaycasts = true;  // false: clicks pass through this subtree to whatever lies below
};

}  // namespace vl
