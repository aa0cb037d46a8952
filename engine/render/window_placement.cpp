/*
 * Fits a saved window rectangle to the displays present: it raises the size to the minimum, picks
 * a home display by centre, then by overlap, then the first, and finally shrinks and moves the
 * window into it.
 */
#include "engine/render/window_placement.h"

#include <algorithm>
#include <cstdint>

namespace vl {
namespace {

// The right and bottom edges are exclusive, so a point on the border of two adjoining displays
// belongs to one only.
bool Contains(const DisplayArea& d, glm::ivec2 point) {
  return point.x >= d.origin.x && point.y >= d.origin.y && point.x < d.origin.x + d.size.x &&
         point.y < d.origin.y + d.size.y;
}

int64_t OverlapArea(const DisplayArea& d, glm::ivec2 position, glm::ivec2 size) {
  const glm::ivec2 lo = glm::max(d.origin, position);
  const glm::ivec2 hi = glm::min(d.origin + d.size, position + size);
  if (hi.x <= lo.x || hi.y <= lo.y) return 0;
  return static_cast<int64_t>(hi.x - lo.x) * (hi.y - lo.y);
}

}  // namespace

WindowPlacement FitToDisplays(WindowPlacement placement, std::span<const DisplayArea> displays) {
  placement.size = glm::max(placement.size, WindowPlacement::kMinimumSize);
  if (displays.empty()) {
    placement.position.reset();
    return placement;
  }
  const DisplayArea* home = nullptr;
  if (placement.position) {
    const glm::ivec2 centre = *placement.position + placement.size / 2;
    for (const DisplayArea& d : displays)
      if (Contains(d, centre)) {
        home = &d;
        break;
      }
    // Starting at 0 with a strict comparison rules out displays without overlap and gives ties to
    // the earlier one.
    int64_t best = 0;
    if (!home)
      for (const DisplayArea& d : displays)
        if (const int64_t area = OverlapArea(d, *placement.position, placement.size); area > best) {
          best = area;
          home = &d;
        }
  }
  const bool lost = home == nullptr;
  if (lost) home = &displays.front();
  placement.size = glm::min(placement.size, home->size);
  if (lost || !placement.position) {
    placement.position = home->origin + (home->size - placement.size) / 2;
  } else {
    // The size was cut to the display first, so the upper bound never falls below the origin. A
    // 1280 wide window at x = 1000 on a 1920 wide display at 0 moves to 640.
    placement.position =
        glm::clamp(*placement.position, home->origin, home->origin + home->size - placement.size);
  }
  return placement;
}

}  // namespace vl
