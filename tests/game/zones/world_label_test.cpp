// Labels over world points (a building's "8 / 30", a plot's price) stay whole on the screen and clear of the
// HUD's counters, and go away while their point is out of view.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/render/components/camera.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_context.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "game/zones/world_anchored_label.h"
#include "support/engine_fixture.h"

namespace game {
namespace {

// Checks that labels tied to world points are kept whole inside the safe part of a 1280x720
// window. The first test feeds boxes straight to ShiftIntoArea and compares the shift on each
// axis. The others run the whole path: a world point is placed, a frame and a layout pass follow,
// and the label's rectangle is read back in window pixels. Both ways use the same safe box, from
// (16, 124) to (1264, 628), with y growing downwards.
TEST(WorldLabelArea, TheSmallestMovePutsALabelInsideTheArea) {
  const vl::UiBox safe{{16, 124}, {1264, 628}};
  struct Case {
    const char* what;
    vl::UiBox label;
    glm::vec2 shift;
  } const cases[] = {
      {"inside: left alone", {{300, 300}, {500, 352}}, {0, 0}},
      {"over the top band (the coin counter)", {{100, 20}, {300, 72}}, {0, 104}},
      {"cut at the left edge", {{-80, 300}, {120, 352}}, {96, 0}},
      {"cut at the right edge", {{1200, 300}, {1400, 352}}, {-136, 0}},
      {"over the load box at the bottom", {{540, 610}, {740, 662}}, {0, -34}},
      {"a corner: both axes", {{1250, 700}, {1450, 752}}, {-186, -124}},
      {"wider than the area: its left side shows", {{-10, 300}, {1400, 352}}, {26, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each axis is handled on its own and moves just far enough to touch the edge it crossed. In
    // the corner case that is 1264 - 1450 = -186 and 628 - 752 = -124. A label 1410 wide can't fit
    // into 1248, so its left edge wins: 16 - (-10) = 26, and the rest sticks out on the right.
    const glm::vec2 shift = ShiftIntoArea(c.label, safe);
    EXPECT_FLOAT_EQ(shift.x, c.shift.x);
    EXPECT_FLOAT_EQ(shift.y, c.shift.y);
  }
}

// A camera 20 m up looking straight down on a 1280x720 window; a label of 200 x 52 reference pixels.
class WorldLabelTest : public vl::testing::EngineFixture {
 protected:
  WorldLabelTest() {
    engine.Provide<vl::UiContext>(&context);
    vl::GameObject& cam = scene().CreateGameObject("Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition({0.0f, 20.0f, 0.0f});
    cam.transform().SetEulerAngles({90.0f, 0.0f, 0.0f});
    cam.AddComponent<vl::Camera>().fieldOfView = 60.0f;
    vl::GameObject& canvas = scene().CreateGameObject("Canvas");
    canvas.AddComponent<vl::UiCanvas>();
    canvas.AddComponent<vl::UiRect>().StretchToParent();
    point = &scene().CreateGameObject("Building");
    vl::GameObject& object = scene().CreateGameObject("Label", &canvas.transform());
    rect = &object.AddComponent<vl::UiRect>();
    // Both anchors lie in the same corner, so the size comes from sizeDelta alone and not from the
    // canvas that the parent stretches over.
    rect->SetAnchors(glm::vec2(0.0f), glm::vec2(0.0f));
    rect->sizeDelta = {200.0f, 52.0f};
    label = &object.AddComponent<WorldAnchoredLabel>();
    label->target = point;
    label->offset = glm::vec3(0.0f);
  }
  // The engine holds a plain pointer to the context member. This body runs before the members are
  // destroyed, so the pointer is withdrawn while the context still exists.
  ~WorldLabelTest() override { engine.Provide<vl::UiContext>(nullptr); }

  // Where the label is drawn this frame (window pixels).
  vl::UiBox Drawn() {
    Step();
    // The layout runs after the frame, because the rectangle read below has to reflect the
    // position the label was given in that frame.
    vl::UiSystem::Of(scene()).Layout();
    return rect->screenRect();
  }
  // The world point that the camera shows at a window pixel.
  void PutPointAt(glm::vec2 pixel) {
    const vl::Camera* camera = vl::Camera::Main(scene());
    // Straight down: x and z map linearly to the window; found from two projections.
    const glm::vec3 o = camera->WorldToScreenPoint({0, 0, 0}, {1280, 720});
    // ex and ez are the window offsets of one metre along x and z, and the wanted offset d is
    // solved as a mix of the two. If they were (30, 0) and (0, -30), the pixel (60, 40) would give
    // d = (-580, -320), det = -900 and the point x = -19.3, z = 10.7. With a tilted camera the
    // offsets would change with distance and this would no longer hold.
    const glm::vec3 ex = camera->WorldToScreenPoint({1, 0, 0}, {1280, 720}) - o;
    const glm::vec3 ez = camera->WorldToScreenPoint({0, 0, 1}, {1280, 720}) - o;
    const glm::vec2 d = pixel - glm::vec2(o);
    const float det = ex.x * ez.y - ez.x * ex.y;
    point->transform().SetPosition({(d.x * ez.y - ez.x * d.y) / det, 0.0f, (ex.x * d.y - d.x * ex.y) / det});
  }

  vl::UiContext context;
  vl::GameObject* point = nullptr;
  vl::UiRect* rect = nullptr;
  WorldAnchoredLabel* label = nullptr;
};

TEST_F(WorldLabelTest, ALabelNearAnEdgeOrACounterIsDrawnWholeInsideTheSafeArea) {
  const vl::UiBox safe{{16, 124}, {1264, 628}};
  const glm::vec2 points[] = {{640, 360}, {60, 40}, {640, 10}, {1275, 400}, {640, 700}, {5, 715}};
  for (const glm::vec2 p : points) {
    SCOPED_TRACE(std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
    PutPointAt(p);
    const vl::UiBox box = Drawn();
    EXPECT_GE(box.min.x, safe.min.x - 0.5f);
    EXPECT_GE(box.min.y, safe.min.y - 0.5f);
    EXPECT_LE(box.max.x, safe.max.x + 0.5f);
    EXPECT_LE(box.max.y, safe.max.y + 0.5f);
    // The width has to stay at 200, so the label was moved into the area and not squeezed to fit.
    EXPECT_NEAR(box.size().x, 200.0f, 0.5f);
  }
  PutPointAt({640, 360});
  EXPECT_NEAR(Drawn().center().x, 640.0f, 0.5f) << "a label in the open sits on its point";
  EXPECT_NEAR(Drawn().center().y, 360.0f, 0.5f);
}

TEST_F(WorldLabelTest, ALabelWhosePointIsOutOfViewIsNotDrawnOnTheScreen) {
  const vl::UiBox window{{0, 0}, {1280, 720}};
  // The first two points lie far to the side of what a camera 20 m up can see. The third is above
  // the camera and so behind it: dividing by its negative depth would still put it at the window's
  // centre, so the side of the camera has to be checked as well.
  for (const glm::vec3 p : {glm::vec3(300, 0, 0), glm::vec3(0, 0, -300), glm::vec3(0, 40, 0)}) {
    point->transform().SetPosition(p);
    const vl::UiBox box = Drawn();
    EXPECT_FALSE(window.Contains(box.min) || window.Contains(box.max)) << p.x << " " << p.y << " " << p.z;
  }
}

}  // namespace
}  // namespace game
