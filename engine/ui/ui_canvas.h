#pragma once
// UiCanvas: the root of a screen-space UI tree. Everything below it (in the transform hierarchy) is laid
// out in reference pixels and drawn over the 3D scene, scaled to fit the window.
#include <glm/vec2.hpp>

#include "engine/ui/ui_component.h"

namespace vl {

class UiCanvas : public UiComponent {
 public:
  UiCanvas() : UiComponent(UiKind::Canvas) {}
  glm::vec2 referenceResolution{1280.0f, 720.0f};  // reference pixels the layout is authored for
  int sortingOrder =
      0;  // canvases with a higher order draw on top and take clicks first; ties: hierarchy order

  // Window pixels per reference pixel at the last layout (ScaleToFit of the window and the reference).
  float scaleFactor() const { return scaleFactor_; }

  // An enabled canvas is known to its scene's UiSystem, so a layout visits only the UI's part of the scene.
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class UiSystem;
  float scaleFactor_ = 1.0f;
};

}  // namespace vl
