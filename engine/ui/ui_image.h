#pragma once
// UiImage: a filled rectangle with rounded corners (panels, backgrounds, darkening covers, progress bars).
#include <glm/vec4.hpp>

#include "engine/ui/ui_component.h"

namespace vl {

enum class UiFillMethod { None, Horizontal, Vertical };  // None draws the whole rect
enum class UiFillOrigin { Start, End };  // Start: from the left (horizontal) or the bottom (vertical)

class UiImage : public UiComponent {
 public:
  UiImage() : UiComponent(UiKind::Image) {}
  glm::vec4 color{1.0f};  // RGBA 0..1; alpha is multiplied by the canvas groups above
  UiFillMethod fillMethod = UiFillMethod::None;
  UiFillOrigin fillOrigin = UiFillOrigin::Start;
  float fillAmount = 1.0f;    // 0..1 of the rect shown when filled (a progress bar's value)
  float rounding = 0.0f;      // corner radius in reference pixels
  bool raycastTarget = true;  // takes clicks (and keeps them from what lies below, the joystick included)
};

}  // namespace vl
