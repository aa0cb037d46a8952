/*
 * Feeds made-up SDL events into Input and checks the movement axes that come out. The on-screen
 * stick, the keys and the controller dead zone are first tested apart, then stick and keys compete
 * within one Input. Axes point up for positive y while window pixels grow downwards, so vertical
 * drags change sign on the way. Results are kept to length one whatever the source. The state
 * follows each event at once, so most tests read the axes straight after ProcessEvent without
 * starting a frame.
 */
#include "engine/input/axes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/input/floating_stick.h"
#include "engine/input/input.h"
#include "tests/engine/input/sdl_events.h"

namespace vl {
namespace {

using test::KeyPress;
using test::KeyRelease;
using test::MouseMove;
using test::MousePress;
using test::MouseRelease;

constexpr float kEps = 1e-4f;
// Half the square root of two: each component of a diagonal of length one.
constexpr float kDiag = 0.70710678f;

// ---- On-screen stick ------------------------------------------------------------------------------------

struct DragCase {
  const char* name;
  glm::vec2 to;    // pointer after a press at (200, 200) with a 100 px radius
  glm::vec2 axes;  // y up
  glm::vec2 knob;  // window pixels
};

// The offset from the press is divided by the radius and y is flipped. For the pointer at (260,
// 280) the offset is (60, 80), of length 100, which gives (0.6, -0.8). Beyond the radius the
// direction is kept and the length cut to one, so (500, 200) gives (1, 0) and the knob stops at
// (300, 200).
TEST(InputStick, DragOffsetOverRadiusGivesAxesClampedToLengthOne) {
  const DragCase cases[] = {
      {"no drag", {200, 200}, {0, 0}, {200, 200}},
      {"half right", {250, 200}, {0.5f, 0}, {250, 200}},
      {"screen up is axis up", {200, 150}, {0, 0.5f}, {200, 150}},
      {"screen down is axis down", {200, 230}, {0, -0.3f}, {200, 230}},
      {"exactly the radius", {260, 280}, {0.6f, -0.8f}, {260, 280}},
      {"beyond radius clamps", {500, 200}, {1, 0}, {300, 200}},
      {"far diagonal clamps", {0, 0}, {-kDiag, kDiag}, {200 - 100 * kDiag, 200 - 100 * kDiag}},
  };
  for (const DragCase& c : cases) {
    SCOPED_TRACE(c.name);
    Input input;
    input.SetStickRadius(100);
    input.BeginFrame();
    input.ProcessEvent(MousePress(200, 200));
    input.ProcessEvent(MouseMove(static_cast<int>(c.to.x), static_cast<int>(c.to.y)));
    // A pressed stick that hasn't moved is drawn but doesn't count as a source, so the source is
    // None although the view is visible.
    EXPECT_EQ(input.Source(), c.axes == glm::vec2(0) ? AxesSource::None : AxesSource::Stick);
    EXPECT_NEAR(input.Horizontal(), c.axes.x, kEps);
    EXPECT_NEAR(input.Vertical(), c.axes.y, kEps);
    const StickView view = input.Stick();
    EXPECT_TRUE(view.visible);
    EXPECT_EQ(view.origin, glm::vec2(200, 200));
    EXPECT_FLOAT_EQ(view.radius, 100);
    EXPECT_NEAR(view.knob.x, c.knob.x, 1e-3f);
    EXPECT_NEAR(view.knob.y, c.knob.y, 1e-3f);
  }
}

// The origin belongs to a single press: releasing hides the stick and zeroes the axes, and the
// next press sets a new origin. The last move is 25 px down with a radius of 50, hence -0.5.
TEST(InputStick, ReleaseRecentresAndTheNextPressStartsWhereItLands) {
  Input input;
  input.SetStickRadius(50);
  input.ProcessEvent(MousePress(100, 100));
  input.ProcessEvent(MouseMove(150, 100));
  ASSERT_NEAR(input.Horizontal(), 1.0f, kEps);

  input.ProcessEvent(MouseRelease(150, 100));
  EXPECT_EQ(input.Axes(), glm::vec2(0));
  EXPECT_FALSE(input.Stick().visible);
  input.ProcessEvent(MouseMove(400, 400));  // hovering without the button moves nothing
  EXPECT_EQ(input.Axes(), glm::vec2(0));

  input.ProcessEvent(MousePress(400, 400));
  EXPECT_EQ(input.Stick().origin, glm::vec2(400, 400));
  EXPECT_EQ(input.Axes(), glm::vec2(0));
  input.ProcessEvent(MouseMove(400, 425));
  EXPECT_NEAR(input.Vertical(), -0.5f, kEps);
}

TEST(InputStick, OnlyThePrimaryButtonDrivesTheStick) {
  Input input;
  input.ProcessEvent(MousePress(10, 10, SDL_BUTTON_RIGHT));
  input.ProcessEvent(MouseMove(90, 10));
  EXPECT_FALSE(input.Stick().visible);
  EXPECT_FALSE(input.MouseHeld());
  EXPECT_EQ(input.Axes(), glm::vec2(0));
}

// Capture is looked at when the press arrives, not during the drag. A press made over the UI never
// becomes a stick, even though the pointer moves on, and a stick already held keeps working when
// the UI takes the pointer.
TEST(InputStick, APressCapturedByTheUiStartsNoStickButADragInProgressGoesOn) {
  Input input;
  input.SetStickRadius(100);
  input.SetPointerCapturedByUi(true);
  input.BeginFrame();
  input.ProcessEvent(MousePress(100, 100));
  input.ProcessEvent(MouseMove(200, 100));
  EXPECT_FALSE(input.Stick().visible);
  EXPECT_EQ(input.Axes(), glm::vec2(0));
  EXPECT_TRUE(input.MouseDown()) << "the UI still sees the click";
  input.ProcessEvent(MouseRelease(200, 100));

  input.SetPointerCapturedByUi(false);
  input.BeginFrame();
  input.ProcessEvent(MousePress(100, 100));
  input.SetPointerCapturedByUi(true);  // the drag passes over a panel
  input.ProcessEvent(MouseMove(150, 100));
  EXPECT_TRUE(input.Stick().visible);
  EXPECT_NEAR(input.Horizontal(), 0.5f, kEps);
}

// NaN is in the list because every ordered comparison with it is false, so a plain "radius < 1"
// check would let it through. With the radius raised to 1 a move of 5 px down is clamped to (0,
// -1).
TEST(InputStick, DegenerateRadiusIsRaisedToOnePixel) {
  for (float radius : {0.0f, -20.0f, std::numeric_limits<float>::quiet_NaN()}) {
    FloatingStick stick(radius);
    EXPECT_FLOAT_EQ(stick.Radius(), 1.0f);
    stick.Press({0, 0});
    stick.Move({0, 5});
    EXPECT_EQ(stick.Axes(), glm::vec2(0, -1));
  }
}

// ---- Keys -----------------------------------------------------------------------------------------------

struct KeyCase {
  const char* name;
  std::vector<SDL_Scancode> held;
  glm::vec2 axes;
};

// Letters and arrows feed the same four directions, so W with the up arrow is still 1 and A with
// the right arrow cancels out. Opposites cancel before the length is normalised: W+S+D is a full
// (1, 0), not a shortened diagonal.
TEST(InputKeys, HeldKeysGiveDigitalAxesWithDiagonalsNormalised) {
  const KeyCase cases[] = {
      {"none", {}, {0, 0}},
      {"W", {SDL_SCANCODE_W}, {0, 1}},
      {"S", {SDL_SCANCODE_S}, {0, -1}},
      {"A", {SDL_SCANCODE_A}, {-1, 0}},
      {"right arrow", {SDL_SCANCODE_RIGHT}, {1, 0}},
      {"W+D", {SDL_SCANCODE_W, SDL_SCANCODE_D}, {kDiag, kDiag}},
      {"left+down arrows", {SDL_SCANCODE_LEFT, SDL_SCANCODE_DOWN}, {-kDiag, -kDiag}},
      {"A+D cancel", {SDL_SCANCODE_A, SDL_SCANCODE_D}, {0, 0}},
      {"W+S+D", {SDL_SCANCODE_W, SDL_SCANCODE_S, SDL_SCANCODE_D}, {1, 0}},
      {"W and up arrow count once", {SDL_SCANCODE_W, SDL_SCANCODE_UP}, {0, 1}},
      {"A and right arrow cancel", {SDL_SCANCODE_A, SDL_SCANCODE_RIGHT}, {0, 0}},
      {"unrelated key", {SDL_SCANCODE_Q}, {0, 0}},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    Input input;
    for (SDL_Scancode k : c.held) input.ProcessEvent(KeyPress(k));
    EXPECT_NEAR(input.Horizontal(), c.axes.x, kEps);
    EXPECT_NEAR(input.Vertical(), c.axes.y, kEps);
  }
}

TEST(InputKeys, ReleasingAKeyDropsItsDirection) {
  Input input;
  input.ProcessEvent(KeyPress(SDL_SCANCODE_W));
  input.ProcessEvent(KeyPress(SDL_SCANCODE_D));
  input.ProcessEvent(KeyRelease(SDL_SCANCODE_W));
  EXPECT_EQ(input.Axes(), glm::vec2(1, 0));
  input.ProcessEvent(KeyRelease(SDL_SCANCODE_D));
  EXPECT_EQ(input.Axes(), glm::vec2(0, 0));
  EXPECT_EQ(input.Source(), AxesSource::None);
}

// No release events come for keys and buttons let go while another window has the focus, so losing
// it has to release everything, or the player would keep moving. The button also reports MouseUp,
// as with a real release.
TEST(InputKeys, LosingFocusReleasesKeysAndTheStick) {
  Input input;
  input.ProcessEvent(KeyPress(SDL_SCANCODE_W));
  input.ProcessEvent(MousePress(0, 0));
  input.ProcessEvent(test::FocusLost());
  EXPECT_EQ(input.Axes(), glm::vec2(0));
  EXPECT_FALSE(input.Stick().visible);
  EXPECT_FALSE(input.MouseHeld());
  EXPECT_TRUE(input.MouseUp());
}

// ---- Controller dead zone -------------------------------------------------------------------------------

struct DeadZoneCase {
  glm::vec2 raw;
  glm::vec2 out;
};

// The dead zone works on the length of the vector, not on each axis. The rest of the travel is
// stretched to start at 0 and end at 1, so there is no jump at the edge. Raw (0.3, 0.4) has length
// 0.5, which becomes (0.5 - 0.15) / 0.85 = 0.412 along the direction (0.6, 0.8), about (0.247,
// 0.329).
TEST(InputDeadZone, RadialDeadZoneRescalesSoFullTravelStillReachesOne) {
  const float d = kControllerDeadZone;
  const DeadZoneCase cases[] = {
      {{0, 0}, {0, 0}},
      {{0.1f, 0}, {0, 0}},
      {{0.1f, 0.1f}, {0, 0}},  // length 0.141: inside
      {{d, 0}, {0, 0}},
      {{0.575f, 0}, {0.5f, 0}},  // (0.575 - 0.15) / 0.85
      {{0, -0.575f}, {0, -0.5f}},
      {{-1, 0}, {-1, 0}},
      {{0.6f, 0.8f}, {0.6f, 0.8f}},  // length 1 keeps its direction
      {{1, 1}, {kDiag, kDiag}},      // square gate corners clamp to the circle
      {{0.3f, 0.4f}, {0.6f * 0.35f / 0.85f, 0.8f * 0.35f / 0.85f}},  // length 0.5
  };
  for (const DeadZoneCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "raw (" << c.raw.x << ", " << c.raw.y << ")");
    const glm::vec2 out = ApplyRadialDeadZone(c.raw);
    EXPECT_NEAR(out.x, c.out.x, kEps);
    EXPECT_NEAR(out.y, c.out.y, kEps);
  }
}

// The raw range is uneven, with one more step on the negative side. Both ends must still give
// exactly one, whereas dividing -32768 by 32767 would go slightly past -1.
TEST(InputDeadZone, RawControllerValuesMapToUnitRange) {
  EXPECT_FLOAT_EQ(ControllerAxisToUnit(32767), 1.0f);
  EXPECT_FLOAT_EQ(ControllerAxisToUnit(-32768), -1.0f);
  EXPECT_FLOAT_EQ(ControllerAxisToUnit(0), 0.0f);
}

TEST(InputDeadZone, NanReadsAsZero) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(ApplyRadialDeadZone({nan, nan}), glm::vec2(0));
  // NaN is replaced per component, so the valid y of 0.5 survives beside the bad x.
  EXPECT_EQ(ClampToUnitLength({nan, 0.5f}), glm::vec2(0, 0.5f));
}

// ---- Combining sources ----------------------------------------------------------------------------------

TEST(InputSources, TheStrongestSourceWinsTheFrame) {
  Input input;
  input.SetStickRadius(100);
  input.ProcessEvent(MousePress(0, 0));
  // 30 px to the left over a radius of 100.
  input.ProcessEvent(MouseMove(-30, 0));  // stick (-0.3, 0)
  EXPECT_EQ(input.Source(), AxesSource::Stick);

  input.ProcessEvent(KeyPress(SDL_SCANCODE_W));  // keys (0, 1) are stronger
  EXPECT_EQ(input.Source(), AxesSource::Keys);
  EXPECT_EQ(input.Axes(), glm::vec2(0, 1));

  // The drag is clamped to length one, the same as W alone. The winner's axes are used whole and
  // not added up, so the vertical axis drops to 0 although W is still held.
  input.ProcessEvent(MouseMove(-300, 0));  // stick at full travel ties the keys: the stick goes first
  EXPECT_EQ(input.Source(), AxesSource::Stick);
  EXPECT_NEAR(input.Horizontal(), -1.0f, kEps);
  EXPECT_NEAR(input.Vertical(), 0.0f, kEps);

  input.ProcessEvent(MouseRelease(-300, 0));
  // W was never released, so the keys take over again as soon as the stick is let go.
  EXPECT_EQ(input.Source(), AxesSource::Keys);
}

}  // namespace
}  // namespace vl
