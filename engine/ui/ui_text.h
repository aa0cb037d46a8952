#pragma once
// UiText: a label in UTF-8 (Latin and Cyrillic with the TTF font the UI loads), laid out in its rect.
#include <glm/vec4.hpp>
#include <string>

#include "engine/ui/ui_component.h"

namespace vl {

enum class UiTextAlign { Left, Center, Right };
enum class UiTextVerticalAlign { Top, Middle, Bottom };

class UiText : public UiComponent {
 public:
  UiText() : UiComponent(UiKind::Text) {}
  std::string text;
  float fontSize = 28.0f;  // line height in reference pixels
  glm::vec4 color{1.0f};
  UiTextAlign alignment = UiTextAlign::Center;
  UiTextVerticalAlign verticalAlignment = UiTextVerticalAlign::Middle;
  bool wrap = true;            // break lines at word boundaries to fit the rect's width
  bool raycastTarget = false;  // labels let clicks through to the button or panel below by default
};

}  // namespace vl
