#pragma once
// Where the game window goes: its place, its size and whether it fills its display, kept between runs and
// fitted to the displays there are now (a saved place on a monitor since unplugged must not open the window
// off every screen).
#include <glm/glm.hpp>
#include <optional>
#include <span>

namespace vl {

// A display's usable area (without panels and docks) in desktop coordinates: a second monitor left of the
// first has a negative x.
struct DisplayArea {
  glm::ivec2 origin{0, 0};
  glm::ivec2 size{0, 0};
};

struct WindowPlacement {
  static constexpr glm::ivec2 kDefaultSize{1280, 720};
  static constexpr glm::ivec2 kMinimumSize{640, 360};  // the HUD and the popups still fit

  std::optional<glm::ivec2> position;  // the top-left corner on the desktop; empty: centred on the first display
  glm::ivec2 size = kDefaultSize;      // the windowed size, also while fullscreen (what leaving it returns to)
  bool fullscreen = false;             // covers its display (desktop fullscreen: no mode change)

  bool operator==(const WindowPlacement&) const = default;
};

// The placement moved and sized to lie on the displays given (the first is the primary one). The display
// under the window's centre keeps it, else the one it overlaps most; a window on none is centred on the first.
// The size stays within kMinimumSize and that display's area (a display smaller than the minimum wins), and
// the window is moved just enough to lie wholly on it. With no displays known the placement is kept, but its
// size is raised to the minimum and its position dropped.
WindowPlacement FitToDisplays(WindowPlacement placement, std::span<const DisplayArea> displays);

}  // namespace vl
