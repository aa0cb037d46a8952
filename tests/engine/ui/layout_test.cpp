/*
 * Checks where UI boxes end up, from the pure layout functions to whole scenes. The first tests
 * give LayoutRect, ScaleToFit and ChildSpace plain numbers. The scene tests then combine them
 * through canvases, nested rects and transform scales, and read the results after Layout. A change
 * to a scene shows only after the next Layout, so each check follows a fresh call. Coordinates
 * start at the top left and y grows downwards.
 */
#include <gtest/gtest.h>

#include "engine/ui/ui_layout.h"
#include "ui_fixture.h"

namespace vl {
// Found by argument lookup when a check prints a box.
std::ostream& operator<<(std::ostream& os, const UiBox& b) {
  return os << "(" << b.min.x << ", " << b.min.y << ")-(" << b.max.x << ", " << b.max.y << ")";
}
}  // namespace vl

namespace vl::testing {
namespace {

// Compares edge by edge within 0.001, since scaled positions are not exact floats. Each failure
// prints the whole actual box, not just the edge that differs.
void ExpectBox(const UiBox& actual, const UiBox& expected) {
  EXPECT_NEAR(actual.min.x, expected.min.x, 1e-3f) << actual;
  EXPECT_NEAR(actual.min.y, expected.min.y, 1e-3f) << actual;
  EXPECT_NEAR(actual.max.x, expected.max.x, 1e-3f) << actual;
  EXPECT_NEAR(actual.max.y, expected.max.y, 1e-3f) << actual;
}

// One row of the table: LayoutRect of parent and anchoring should give expected.
struct LayoutCase {
  const char* what;
  UiBox parent;
  UiAnchoring anchoring;
  UiBox expected;
};

// Fixes the argument order that the table rows rely on: anchor minimum, anchor maximum, pivot,
// position, size delta.
UiAnchoring Anchoring(glm::vec2 min, glm::vec2 max, glm::vec2 pivot, glm::vec2 position,
                      glm::vec2 sizeDelta) {
  return {min, max, pivot, position, sizeDelta};
}

const UiBox kScreen{{0, 0}, {1280, 720}};

// The anchors select a region of the parent, and sizeDelta is added to that region's size. The
// pivot's point in the region, moved by the position, is where the pivot of the result lands. In
// the last row the anchor point is (200, 150), the size 40 x 20 and the pivot (1, 0), so the box
// runs from 200 - 40 = 160 to 200 across and from 150 to 170 down.
TEST(UiLayout, RectFollowsAnchorsPivotAndOffsets) {
  const LayoutCase cases[] = {
      {"fixed size at the centre",
       kScreen,
       Anchoring({.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {200, 100}),
       {{540, 310}, {740, 410}}},
      {"stretched and inset",
       kScreen,
       Anchoring({0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-20, -40}),
       {{10, 20}, {1270, 700}}},
      {"top-left corner, y grows down",
       kScreen,
       Anchoring({0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}),
       {{10, 20}, {110, 70}}},
      {"bottom-right corner",
       kScreen,
       Anchoring({1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}),
       {{1170, 660}, {1270, 710}}},
      {"strip along the top edge",
       kScreen,
       Anchoring({0, 0}, {1, 0}, {.5f, 0}, {0, 0}, {0, 80}),
       {{0, 0}, {1280, 80}}},
      {"stretched and moved",
       kScreen,
       Anchoring({0, 0}, {1, 1}, {0, 0}, {5, 5}, {0, 0}),
       {{5, 5}, {1285, 725}}},
      {"quarter of an offset parent",
       {{100, 100}, {300, 200}},
       Anchoring({.5f, .5f}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}),
       {{200, 150}, {300, 200}}},
      {"pivot moves a fixed rect around its anchor",
       {{100, 100}, {300, 200}},
       Anchoring({.5f, .5f}, {.5f, .5f}, {1, 0}, {0, 0}, {40, 20}),
       {{160, 150}, {200, 170}}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectBox(LayoutRect(c.parent, c.anchoring), c.expected);
  }
}

// The smaller of the two ratios wins: 800 x 600 gives 800 / 1280 = 0.625 and 600 / 720 = 0.833, so
// 0.625. A zero or negative size on either side gives 1 instead of a zero, negative or infinite
// scale.
TEST(UiLayout, ScaleToFitKeepsTheWholeReferenceAreaVisible) {
  struct Case {
    glm::vec2 window, reference;
    float scale;
  } const cases[] = {
      {{1280, 720}, {1280, 720}, 1.0f}, {{1920, 1080}, {1280, 720}, 1.5f}, {{640, 720}, {1280, 720}, 0.5f},
      {{2560, 720}, {1280, 720}, 1.0f}, {{800, 600}, {1280, 720}, 0.625f}, {{0, 720}, {1280, 720}, 1.0f},
      {{1280, 720}, {0, 0}, 1.0f},      {{-5, -5}, {1280, 720}, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.window.x << "x" << c.window.y);
    EXPECT_FLOAT_EQ(ScaleToFit(c.window, c.reference), c.scale);
  }
}

TEST(UiLayout, ChildSpaceScalesAroundThePivot) {
  const UiSpace parent{{100, 50}, {2, 2}};
  const UiSpace child = ChildSpace(parent, {10, 10}, {0.5f, 0.5f});
  // The pivot stays where the parent puts it; points around it move half as far.
  EXPECT_EQ(child.Apply(glm::vec2(10, 10)), parent.Apply(glm::vec2(10, 10)));
  // 20 is 10 away from the pivot; halved that is 5, so the parent sees 15.
  EXPECT_EQ(child.Apply(glm::vec2(20, 10)), parent.Apply(glm::vec2(15, 10)));
  // A mirrored scale still yields an ordered box.
  const UiBox flipped = ChildSpace(UiSpace{}, {0, 0}, {-1, 1}).Apply(UiBox{{0, 0}, {10, 10}});
  // Scaling x by -1 sends 0..10 to 0..-10; the corners are swapped back so that min stays below
  // max.
  ExpectBox(flipped, {{-10, 0}, {0, 10}});
}

// The whole chain in a scene: canvas scale, nested rects, a transform scale on the parent.
class UiSceneLayout : public UiFixture {
 protected:
  // Leaves the anchors and pivot at their defaults, which the tests below rely on to centre the
  // rect in its parent. Without a parent the object goes under the fixture's canvas.
  UiRect& Centered(const char* name, glm::vec2 size, GameObject* parent = nullptr) {
    GameObject& go = scene().CreateGameObject(name, &(parent ? parent : canvas)->transform());
    UiRect& r = go.AddComponent<UiRect>();
    r.sizeDelta = size;
    return r;
  }
};

// At 1920 x 1080 the canvas scale is 1.5, so the popup is 600 x 450 around (960, 540). With the
// popup halved as well, the button inside it is scaled by 0.75: 150 x 45, with its bottom 20 x
// 0.75 = 15 above the popup's edge at 652.5.
TEST_F(UiSceneLayout, NestedRectsScaleWithTheWindowAndTheirParents) {
  struct Case {
    const char* what;
    glm::vec2 window;
    float popupScale;
    UiBox popup, button;
  } const cases[] = {
      {"reference window", {1280, 720}, 1.0f, {{440, 210}, {840, 510}}, {{540, 430}, {740, 490}}},
      {"larger window scales up", {1920, 1080}, 1.0f, {{660, 315}, {1260, 765}}, {{810, 645}, {1110, 735}}},
      {"popup scaled to half around its centre",
       {1920, 1080},
       0.5f,
       {{810, 427.5f}, {1110, 652.5f}},
       {{885, 592.5f}, {1035, 637.5f}}},
      {"wider window keeps the height scale and centres",
       {2560, 720},
       1.0f,
       {{1080, 210}, {1480, 510}},
       {{1180, 430}, {1380, 490}}},
  };
  UiRect& popup = Centered("Popup", {400, 300});
  UiRect& button = Centered("Button", {200, 60}, &popup.gameObject());
  button.PlaceAt({0.5f, 1.0f}, {200, 60}, {0, -20});  // bottom centre, 20 above the edge
  // The same two objects serve all rows, so each row sets both the window and the scale and
  // inherits nothing from the one before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    context.SetWindowSize(c.window);
    popup.transform().SetLocalScale(glm::vec3(c.popupScale, c.popupScale, 1.0f));
    ui().Layout();
    ExpectBox(popup.screenRect(), c.popup);
    ExpectBox(button.screenRect(), c.button);
  }
}

TEST_F(UiSceneLayout, ObjectsWithoutRectFillTheirParentAndInactiveOnesAreSkipped) {
  // Twice the reference size on both axes, so the canvas scale is 2 and the 50 x 50 inner rect
  // becomes 100 x 100 around (1280, 720).
  context.SetWindowSize({2560, 1440});
  UiRect& panel = Centered("Panel", {200, 100});
  GameObject& holder = scene().CreateGameObject("Holder", &panel.transform());
  UiRect& inner = Centered("Inner", {50, 50}, &holder);
  UiRect& hidden = Centered("Hidden", {50, 50}, &holder);
  hidden.gameObject().SetActive(false);
  ui().Layout();
  ExpectBox(inner.screenRect(), {{1230, 670}, {1330, 770}});  // centred in the panel, which Holder fills
  EXPECT_TRUE(inner.laidOut());
  EXPECT_FALSE(hidden.laidOut());
  EXPECT_EQ(canvas->GetComponent<UiCanvas>()->scaleFactor(), 2.0f);

  // Only the parent is switched off; inner itself stays active, yet its flag from the previous
  // Layout has to be cleared.
  holder.SetActive(false);
  ui().Layout();
  EXPECT_FALSE(inner.laidOut()) << "an element that left the layout says so";
}

TEST_F(UiSceneLayout, CanvasesDrawBySortingOrderThenHierarchyOrder) {
  GameObject& overlay = scene().CreateGameObject("Overlay");
  overlay.AddComponent<UiCanvas>().sortingOrder = 5;
  // Enabled after Second, but before it in the hierarchy: the hierarchy decides.
  GameObject& holder = scene().CreateGameObject("Holder");
  GameObject& early = scene().CreateGameObject("Early", &holder.transform());
  // Inactive while its canvas is added, so that the canvas becomes enabled only after Second has
  // one.
  early.SetActive(false);
  early.AddComponent<UiCanvas>();
  GameObject& second = scene().CreateGameObject("Second");
  second.AddComponent<UiCanvas>();
  early.SetActive(true);
  GameObject& off = scene().CreateGameObject("Off");
  off.AddComponent<UiCanvas>().SetEnabled(false);
  scene()
      .CreateGameObject("UnderOff", &off.transform())
      .AddComponent<UiCanvas>();  // belongs to Off: not drawn
  // Lays out again and lists the object names in the order of the system's elements, which is the
  // order being tested.
  const auto order = [&] {
    ui().Layout();
    std::vector<std::string> names;
    for (const UiElement& e : ui().elements()) names.push_back(e.object->name());
    return names;
  };
  // Three canvases share order 0 and follow the hierarchy; Overlay was created before two of them,
  // but its order of 5 puts it last.
  EXPECT_EQ(order(), (std::vector<std::string>{"Canvas", "Early", "Second", "Overlay"}));
  overlay.GetComponent<UiCanvas>()->sortingOrder = -1;
  second.SetActive(false);
  EXPECT_EQ(order(), (std::vector<std::string>{"Overlay", "Canvas", "Early"}));

  // The same canvases in a changed tree or order: the kept order gives way each time.
  second.SetActive(true);
  EXPECT_EQ(order(), (std::vector<std::string>{"Overlay", "Canvas", "Early", "Second"}));
  // Moves Second ahead of Canvas among equals; Overlay, at -1, still comes first.
  second.transform().SetSiblingIndex(0);
  EXPECT_EQ(order(), (std::vector<std::string>{"Overlay", "Second", "Canvas", "Early"}));
  early.transform().SetParent(&second.transform());  // now nested: drawn with Second
  EXPECT_EQ(order(), (std::vector<std::string>{"Overlay", "Second", "Early", "Canvas"}));
  // Canvas now has the lowest order and overtakes Overlay, while Early stays directly behind its
  // new parent.
  canvas->GetComponent<UiCanvas>()->sortingOrder = -2;
  EXPECT_EQ(order(), (std::vector<std::string>{"Canvas", "Overlay", "Second", "Early"}));
}

}  // namespace
}  // namespace vl::testing
