#pragma once
// The layout rules of the UI, as pure functions: where a rect lands inside its parent, how a canvas scales
// to the window, and how transform scales compose down the hierarchy.
//
// Coordinates: reference pixels, x to the right and y DOWN, origin at the top-left corner of the parent
// (the same orientation as window pixels, SDL mouse positions and Dear ImGui). Anchor (0, 0) is the
// parent's top-left corner, (1, 1) its bottom-right one.
#include <glm/vec2.hpp>

namespace vl {

// An axis-aligned box, min inclusive and max exclusive.
struct UiBox {
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};

  glm::vec2 size() const { return max - min; }
  glm::vec2 center() const { return (min + max) * 0.5f; }
  bool Contains(glm::vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x < max.x && p.y < max.y; }
  friend bool operator==(const UiBox&, const UiBox&) = default;
};

// How a rect is placed in its parent (the authored part of UiRect).
//   anchor box   = parent.min + [anchorMin, anchorMax] * parent.size
//   size         = anchor box size + sizeDelta
//   pivot point  = the point of the anchor box at `pivot`, moved by anchoredPosition
//   rect         = the box of that size whose point at `pivot` is the pivot point
// Equal anchors give a fixed-size rect placed relative to one point of the parent; anchors (0,0)-(1,1) with
// sizeDelta (0,0) fill the parent; sizeDelta (-20,-20) then insets it by 10 on every side.
struct UiAnchoring {
  glm::vec2 anchorMin{0.5f};         // 0..1 of the parent
  glm::vec2 anchorMax{0.5f};         // 0..1 of the parent
  glm::vec2 pivot{0.5f};             // 0..1 of the rect itself; also the centre of its transform scale
  glm::vec2 anchoredPosition{0.0f};  // reference pixels, y down
  glm::vec2 sizeDelta{100.0f};       // reference pixels added to the anchor box size
};

// The rect of `a` inside `parent`, both in the parent's local space.
UiBox LayoutRect(const UiBox& parent, const UiAnchoring& a);

// Window pixels per reference pixel for a canvas of the given reference resolution: the largest scale at
// which the whole reference area fits in the window (so nothing authored for 1280x720 is cut off when the
// window is narrower or wider). A degenerate window or reference gives 1.
float ScaleToFit(glm::vec2 windowPixels, glm::vec2 referencePixels);

// A map from a rect's local space (reference pixels) to window pixels: p' = offset + scale * p. UI
// transforms only scale and translate, so two vectors describe them exactly.
struct UiSpace {
  glm::vec2 offset{0.0f};
  glm::vec2 scale{1.0f};

  glm::vec2 Apply(glm::vec2 p) const { return offset + scale * p; }
  UiBox Apply(const UiBox& b) const;  // normalised: a negative scale still gives min <= max
};

// The space of a child whose rect lies at `pivotPoint` of its parent's space (in parent-local coordinates)
// and whose transform scales it by localScale around that point.
UiSpace ChildSpace(const UiSpace& parent, glm::vec2 pivotPoint, glm::vec2 localScale);

// The pivot point of a rect laid out by LayoutRect.
inline glm::vec2 PivotPoint(const UiBox& rect, glm::vec2 pivot) { return rect.min + pivot * rect.size(); }

}  // namespace vl
