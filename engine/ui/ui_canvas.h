#pragma once
// UiCanvas: the root of a screen-space UI tree. Everything below it (in the transform hierarchy) is laid
// out in reference pixels and drawn over the 3D scene, scaled to fit the window.
#include <glm/vec2.hpp>

#include "engine/core/component.h"

namespace vl {

class UiCanvas : public Component {
 public:
  glm::vec2 referenceResolution{1280.0f, 720.0f};  // reference pixels the layout is authored for
  int sortingOrder =
      0;  // canvases with a higher order draw on top and take clicks first; ties: hierarchy order

  // Window pixels per reference pixel at the last layout (ScaleToFit of the window and the reference).
  float scaleFactor() const { return scaleFactor_; }

 private:
  friend class UiSystem;
  float scaleFactor_ = 1.0f;
};

}  // namespace vl
