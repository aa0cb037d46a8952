#pragma once
// WorldAnchoredLabel: keeps a HUD rect over a point of the world (a building's count such as "8 / 30", a
// plot's price). The label stays whole inside the screen's safe area, the window less the bands the HUD's
// counters take (the coin counter along the top, the load box and the star bar along the bottom), so it is
// never cut at an edge nor drawn under a counter; it is hidden while its point is behind the camera or
// off the screen, where a label pinned to the edge would point at nothing.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/ui_layout.h"

namespace vl {
class GameObject;
}  // namespace vl

namespace game {

// The smallest move (window pixels) that puts `label` inside `safe`; a label larger than the area is
// placed at its top-left corner.
glm::vec2 ShiftIntoArea(const vl::UiBox& label, const vl::UiBox& safe);

class WorldAnchoredLabel : public vl::Component {
 public:
  // ---- Authored -------------------------------------------------------------------------------------------
  vl::Ref<vl::GameObject> target;      // the world object followed
  glm::vec3 offset{0.0f, 3.0f, 0.0f};  // metres above it
  // Reference pixels kept clear at the window's left and top, and right and bottom: the coin counter ends
  // 116 px down, the load box starts 82 px above the bottom.
  glm::vec2 safeInsetTopLeft{16.0f, 124.0f};
  glm::vec2 safeInsetBottomRight{16.0f, 92.0f};

  void LateUpdate() override;
};

}  // namespace game
