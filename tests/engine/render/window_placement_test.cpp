// A saved window placement fitted to the displays there are at the next start: a laptop that lost its second
// monitor, a smaller screen, a window dragged half off the desktop, a first run with nothing saved.
#include "engine/render/window_placement.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vl {
namespace {

using glm::ivec2;

// Displays are an origin and a size in one shared pixel space: kLaptop ends at x = 1920, where
// kRightMonitor begins, and kLeftMonitor covers x from -1280 to 0, so a negative window position
// can be valid.
const DisplayArea kLaptop{{0, 0}, {1920, 1050}};         // a panel takes 30 px of 1080
const DisplayArea kRightMonitor{{1920, 0}, {2560, 1440}};
const DisplayArea kLeftMonitor{{-1280, 0}, {1280, 1024}};
const DisplayArea kSmallScreen{{0, 0}, {1024, 600}};
// Below the minimum window size, so that the minimum and the screen pull in opposite directions.
const DisplayArea kTinyScreen{{0, 0}, {480, 320}};

// The order of displays matters: a window without a usable place is centred on the first one.
struct Case {
  std::string what;
  WindowPlacement saved;
  std::vector<DisplayArea> displays;
  WindowPlacement expected;
};

TEST(WindowPlacement, ASavedPlacementIsFittedToTheDisplaysThereAreNow) {
  // Centring halves the room left over: 1600x900 on kLaptop gives (1920-1600)/2 = 160 and
  // (1050-900)/2 = 75. Moving in keeps the size: 800x600 ends up at 1920-800 = 1120 and 1050-600 =
  // 450. In the overlap row the window covers 120x350 pixels of kLaptop but 580x200 of the other
  // display, which therefore keeps it, with the corner clamped to (1920, 1000).
  const std::vector<Case> cases = {
      {"fits where it was", {ivec2{100, 80}, {1280, 720}, false}, {kLaptop}, {ivec2{100, 80}, {1280, 720}, false}},
      {"on the second monitor, still there",
       {ivec2{2200, 300}, {1600, 900}, false},
       {kLaptop, kRightMonitor},
       {ivec2{2200, 300}, {1600, 900}, false}},
      {"on a monitor since unplugged: centred on the first",
       {ivec2{2200, 300}, {1600, 900}, true},
       {kLaptop},
       {ivec2{160, 75}, {1600, 900}, true}},
      {"on a monitor left of the first (negative x)",
       {ivec2{-1200, 100}, {1000, 700}, false},
       {kLaptop, kLeftMonitor},
       {ivec2{-1200, 100}, {1000, 700}, false}},
      {"larger than the screen now: shrunk to it",
       {ivec2{0, 0}, {2560, 1440}, false},
       {kSmallScreen},
       {ivec2{0, 0}, {1024, 600}, false}},
      {"hanging off the right and bottom edges: moved in",
       {ivec2{1500, 900}, {800, 600}, false},
       {kLaptop},
       {ivec2{1120, 450}, {800, 600}, false}},
      {"above and left of the desktop: moved in",
       {ivec2{-300, -200}, {800, 600}, false},
       {kLaptop},
       {ivec2{0, 0}, {800, 600}, false}},
      {"its centre off every display: the one it overlaps most keeps it",
       {ivec2{1800, 700}, {700, 500}, false},
       {kLaptop, DisplayArea{{1920, 1000}, {1280, 1024}}},
       {ivec2{1920, 1000}, {700, 500}, false}},
      {"smaller than the minimum: raised to it", {ivec2{10, 10}, {200, 100}, false}, {kLaptop},
       {ivec2{10, 10}, WindowPlacement::kMinimumSize, false}},
      {"a screen below the minimum: the screen wins", {std::nullopt, {1280, 720}, false}, {kTinyScreen},
       {ivec2{0, 0}, {480, 320}, false}},
      {"never placed: centred on the first display", {std::nullopt, {1280, 720}, false},
       {kRightMonitor, kLaptop}, {ivec2{2560, 360}, {1280, 720}, false}},
      {"no display known: the size is kept, the place left to the system", {ivec2{5000, 5000}, {1280, 720}, true},
       {}, {std::nullopt, {1280, 720}, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const WindowPlacement fitted = FitToDisplays(c.saved, c.displays);
    // Fatal, because the lines below dereference both positions; an empty position is a valid
    // answer when no display is known.
    ASSERT_EQ(fitted.position.has_value(), c.expected.position.has_value());
    if (fitted.position) {
      EXPECT_EQ(fitted.position->x, c.expected.position->x);
      EXPECT_EQ(fitted.position->y, c.expected.position->y);
    }
    EXPECT_EQ(fitted.size.x, c.expected.size.x);
    EXPECT_EQ(fitted.size.y, c.expected.size.y);
    // The flag must come through unchanged even when the place is altered, as in the two rows that
    // save it as true.
    EXPECT_EQ(fitted.fullscreen, c.expected.fullscreen);
  }
}

}  // namespace
}  // namespace vl
