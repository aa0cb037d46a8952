#include "engine/ui/ui_context.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

namespace vl {

void UiContext::SetWindowSize(glm::vec2 size) {
  if (size.x > 0.0f && size.y > 0.0f && std::isfinite(size.x) && std::isfinite(size.y)) windowSize_ = size;
}

void UiContext::DrawOverlays() const {
  if (!drawing_ || !ImGui::GetCurrentContext() || !stick.visible || !(stick.radius > 0.0f)) return;
  ImDrawList* dl = ImGui::GetForegroundDrawList();
  const ImVec2 origin(stick.origin.x, stick.origin.y);
  const ImVec2 knob(stick.knob.x, stick.knob.y);
  const auto color = [](const glm::vec4& c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
  };
  // A thin ring shows the stick's full travel; the knob is a bit under half of it, as on phone joysticks.
  const float thickness = std::max(2.0f, stick.radius * 0.05f);
  dl->AddCircle(origin, stick.radius, color(stickRingColor), 48, thickness);
  dl->AddCircleFilled(knob, stick.radius * 0.42f, color(stickKnobColor), 32);
}

}  // namespace vl
