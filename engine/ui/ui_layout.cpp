/*
 * Pure geometry: LayoutRect places a rect in its parent, ScaleToFit gives the canvas scale, and
 * ChildSpace with UiSpace::Apply carries local boxes to window pixels.
 */
#include "engine/ui/ui_layout.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>

namespace vl {

UiBox LayoutRect(const UiBox& parent, const UiAnchoring& a) {
  const glm::vec2 parentSize = parent.size();
  const glm::vec2 anchorLo = parent.min + a.anchorMin * parentSize;
  const glm::vec2 anchorHi = parent.min + a.anchorMax * parentSize;
  const glm::vec2 size = (anchorHi - anchorLo) + a.sizeDelta;
  // In a 1280x720 parent at the origin, the default anchoring puts this at (640, 360), giving a
  // box from (590, 310) to (690, 410).
  const glm::vec2 pivotPoint = anchorLo + a.pivot * (anchorHi - anchorLo) + a.anchoredPosition;
  UiBox box;
  box.min = pivotPoint - a.pivot * size;
  box.max = box.min + size;
  return box;
}

float ScaleToFit(glm::vec2 windowPixels, glm::vec2 referencePixels) {
  // Negating the whole test also catches NaN, which fails every comparison.
  if (!(windowPixels.x > 0.0f && windowPixels.y > 0.0f && referencePixels.x > 0.0f &&
        referencePixels.y > 0.0f))
    return 1.0f;
  const float s = std::min(windowPixels.x / referencePixels.x, windowPixels.y / referencePixels.y);
  return std::isfinite(s) && s > 0.0f ? s : 1.0f;
}

UiBox UiSpace::Apply(const UiBox& b) const {
  const glm::vec2 p = Apply(b.min);
  const glm::vec2 q = Apply(b.max);
  return {glm::min(p, q), glm::max(p, q)};
}

UiSpace ChildSpace(const UiSpace& parent, glm::vec2 pivotPoint, glm::vec2 localScale) {
  // child-local x maps to parent-local pivot + s * (x - pivot), then through the parent's space.
  UiSpace child;
  child.scale = parent.scale * localScale;
  // Keeps the pivot fixed: under an identity parent, pivot 100 and scale 2 give offset -100, so
  // 100 maps to 100.
  child.offset = parent.offset + parent.scale * (pivotPoint * (glm::vec2(1.0f) - localScale));
  return child;
}

}  // namespace vl
