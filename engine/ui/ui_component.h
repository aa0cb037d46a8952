#pragma once
// The base of the UI components: tells the UI system which one a component is with one cast, so laying out
// an object costs one look at each of its components rather than one search per UI class.
#include <cstdint>

#include "engine/core/component.h"

namespace vl {

enum class UiKind : uint8_t { Canvas, Rect, Image, Text, Button, Group };

class UiComponent : public Component {
 public:
  UiKind uiKind() const { return kind_; }

 protected:
  explicit UiComponent(UiKind kind) : kind_(kind) {}

 private:
  UiKind kind_;
};

}  // namespace vl
