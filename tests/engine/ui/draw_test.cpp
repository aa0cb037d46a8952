/*
 * Builds Dear ImGui frames in memory and checks the vertices, colours and clip rectangles that the
 * UI code leaves in the draw lists. The scene tests place elements by box, draw a frame and read
 * the background list, or the foreground list for the joystick. Pointer input goes in between
 * frames, so each check reads the state of the last input. Two font tests manage their own ImGui
 * context, because the context owns the font atlas that is being loaded. Expected numbers are
 * window pixels for a 1280 x 720 display.
 */
#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/core/alloc_counter.h"
#include "engine/core/log.h"
#include "engine/ui/ui_font.h"
#include "ui_fixture.h"

namespace vl::testing {
namespace {

// A Dear ImGui context without renderer backends: frames are built in memory and inspected.
class UiDrawing : public UiFixture {
 protected:
  // The ImGui context has to exist before anything touches GetIO or loads a font, since both live
  // in it. A null IniFilename keeps ImGui from reading or writing its settings file, so runs do
  // not affect each other.
  UiDrawing() {
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    ImGui::GetIO().DisplaySize = ImVec2(1280, 720);
    font = LoadUiFont(DefaultUiFontFiles());
    context.SetFont(font.font);
    context.SetDrawing(true);
  }
  // Runs before the base destructor unloads the scenes, so the teardown of scene objects happens
  // with no ImGui context.
  ~UiDrawing() override { ImGui::DestroyContext(); }

  // One frame: the scene's UI (and the overlays) drawn and closed. Returns the background list.
  const ImDrawList& Frame() {
    // A fixed step, so that no result depends on the wall clock.
    ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
    ImGui::NewFrame();
    ui().Layout();
    ui().Draw();
    context.DrawOverlays();
    // Render closes the frame. The returned list belongs to ImGui and is filled again by the next
    // frame, so a reference kept from an earlier call shows the newer contents.
    ImGui::Render();
    return *ImGui::GetBackgroundDrawList();
  }

  struct Bounds {
    // Starts inside out, so the first visible vertex sets both corners. With no visible vertex min
    // stays greater than max, so check the vertex count before using the corners.
    ImVec2 min{1e9f, 1e9f}, max{-1e9f, -1e9f};
    int vertices = 0;
  };
  // Bounds of the vertices that are not fully transparent (anti-aliasing fringes are).
  static Bounds VisibleBounds(const ImDrawList& list) {
    Bounds b;
    for (const ImDrawVert& v : list.VtxBuffer) {
      if ((v.col & IM_COL32_A_MASK) == 0) continue;
      b.min = ImVec2(std::min(b.min.x, v.pos.x), std::min(b.min.y, v.pos.y));
      b.max = ImVec2(std::max(b.max.x, v.pos.x), std::max(b.max.y, v.pos.y));
      ++b.vertices;
    }
    return b;
  }

  // Its file is empty when the built-in font is in use.
  UiFontResult font;
};

// The bar covers (100, 100) to (500, 140). A quarter from the left ends at 100 + 0.25 x 400 = 200,
// and from the right it begins at 500 - 100 = 400. For a vertical fill Start is the bottom edge,
// so half of it begins at 140 - 0.5 x 40 = 120.
TEST_F(UiDrawing, FilledImagesClipToTheirFillAmount) {
  struct Case {
    const char* what;
    UiFillMethod method;
    UiFillOrigin origin;
    float amount;
    ImVec4 clip;  // expected clip rect of the bar's draw command; zero size: nothing drawn
  } const cases[] = {
      {"quarter from the left", UiFillMethod::Horizontal, UiFillOrigin::Start, 0.25f, {100, 100, 200, 140}},
      {"quarter from the right", UiFillMethod::Horizontal, UiFillOrigin::End, 0.25f, {400, 100, 500, 140}},
      {"half from the bottom", UiFillMethod::Vertical, UiFillOrigin::Start, 0.5f, {100, 120, 500, 140}},
      {"over 1 is full", UiFillMethod::Horizontal, UiFillOrigin::Start, 3.0f, {100, 100, 500, 140}},
      {"empty draws nothing", UiFillMethod::Horizontal, UiFillOrigin::Start, 0.0f, {0, 0, 0, 0}},
      {"NaN draws nothing", UiFillMethod::Horizontal, UiFillOrigin::Start, std::nanf(""), {0, 0, 0, 0}},
  };
  UiImage& bar = Panel("Bar", {100, 100}, {400, 40});
  // Half of the bar's height, which makes the ends round. The fill is checked as a clip rectangle
  // over the shape, so a partial fill is cut straight instead of being a narrower rounded bar.
  bar.rounding = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bar.fillMethod = c.method;
    bar.fillOrigin = c.origin;
    bar.fillAmount = c.amount;
    const ImDrawList& list = Frame();
    // A right edge of 0 marks the cases that draw nothing; a real clip of this bar ends well to
    // the right of 0.
    if (c.clip.z == 0) {
      EXPECT_EQ(VisibleBounds(list).vertices, 0);
      continue;
    }
    bool found = false;
    // ClipRect holds the left, top, right and bottom edges, not a size. Commands without elements
    // are passed over, because a matching clip rectangle that draws nothing proves nothing.
    for (const ImDrawCmd& cmd : list.CmdBuffer)
      if (cmd.ElemCount > 0 && std::abs(cmd.ClipRect.x - c.clip.x) < 0.01f &&
          std::abs(cmd.ClipRect.y - c.clip.y) < 0.01f && std::abs(cmd.ClipRect.z - c.clip.z) < 0.01f &&
          std::abs(cmd.ClipRect.w - c.clip.w) < 0.01f)
        found = true;
    EXPECT_TRUE(found) << "no draw command clipped to the filled part";
  }
}

TEST_F(UiDrawing, CanvasGroupAlphaMultipliesDownTheTree) {
  GameObject& outer = Box("Outer", {0, 0}, {400, 400});
  outer.AddComponent<CanvasGroup>().alpha = 0.5f;
  GameObject& inner = Box("Inner", {0, 0}, {400, 400}, &outer);
  inner.AddComponent<CanvasGroup>().alpha = 0.5f;
  UiImage& image = Panel("Image", {10, 10}, {100, 100}, &inner);
  image.color = {1, 0, 0, 1};

  const ImDrawList& list = Frame();
  ASSERT_GT(list.VtxBuffer.Size, 0);
  // 0.25 x 255 = 63.75, which rounds to 64. This looks at every vertex, transparent ones included,
  // so it also requires the image to be drawn without an anti-aliasing fringe.
  for (const ImDrawVert& v : list.VtxBuffer) EXPECT_EQ(v.col >> IM_COL32_A_SHIFT, 64u) << "0.5 x 0.5 of 255";

  // Zero on the outer group alone hides the image, although the inner group still has 0.5.
  outer.GetComponent<CanvasGroup>()->alpha = 0.0f;
  EXPECT_EQ(VisibleBounds(Frame()).vertices, 0);
  EXPECT_TRUE(ui().IsPointerOverUi({50, 50})) << "an invisible group still blocks unless told otherwise";
}

TEST_F(UiDrawing, TextIsPlacedByItsAlignment) {
  struct Case {
    const char* what;
    UiTextAlign h;
    UiTextVerticalAlign v;
  } const cases[] = {
      {"centre", UiTextAlign::Center, UiTextVerticalAlign::Middle},
      {"right, bottom", UiTextAlign::Right, UiTextVerticalAlign::Bottom},
      {"left, top", UiTextAlign::Left, UiTextVerticalAlign::Top},
  };
  // The box spans 100 to 600 across and 100 to 200 down, so its centre is (350, 150). The checks
  // below are measured from these edges.
  GameObject& box = Box("Label", {100, 100}, {500, 100});
  UiText& text = box.AddComponent<UiText>();
  text.text = "Привет, мир";
  text.fontSize = 28;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    text.alignment = c.h;
    text.verticalAlignment = c.v;
    const Bounds b = VisibleBounds(Frame());
    ASSERT_GT(b.vertices, 0);
    // These four hold for every alignment: the text never leaves its box.
    EXPECT_GE(b.min.x, 100.0f);
    EXPECT_LE(b.max.x, 600.0f);
    EXPECT_GE(b.min.y, 100.0f);
    EXPECT_LE(b.max.y, 200.0f);
    const float cx = 0.5f * (b.min.x + b.max.x), cy = 0.5f * (b.min.y + b.max.y);
    if (c.h == UiTextAlign::Center) {
      EXPECT_NEAR(cx, 350.0f, 3.0f);
    }
    if (c.h == UiTextAlign::Right) {
      EXPECT_GT(b.max.x, 590.0f);
    }
    if (c.h == UiTextAlign::Left) {
      EXPECT_LT(b.min.x, 110.0f);
    }
    if (c.v == UiTextVerticalAlign::Middle) {
      // Looser than the horizontal check, because the bounds come from the glyphs present, which
      // need not sit evenly within the line height.
      EXPECT_NEAR(cy, 150.0f, 6.0f);
    }
    if (c.v == UiTextVerticalAlign::Bottom) {
      EXPECT_GT(b.max.y, 190.0f);
    }
    if (c.v == UiTextVerticalAlign::Top) {
      EXPECT_LT(b.min.y, 110.0f);
    }
  }
}

TEST_F(UiDrawing, LongTextWrapsInsideItsRect) {
  GameObject& box = Box("Label", {100, 100}, {200, 300});
  UiText& text = box.AddComponent<UiText>();
  text.text = "Копайте песок, продавайте его и покупайте новые зоны";
  text.fontSize = 24;
  text.alignment = UiTextAlign::Left;
  text.verticalAlignment = UiTextVerticalAlign::Top;
  const Bounds b = VisibleBounds(Frame());
  // The right edge of the rect is 100 + 200 = 300; half a pixel is allowed for glyph edges.
  EXPECT_LE(b.max.x, 300.5f);
  // One line at this size is about 24 high, so a height above 72 can only come from wrapping.
  EXPECT_GT(b.max.y - b.min.y, 3 * 24.0f) << "several lines";

  text.wrap = false;
  EXPECT_GT(VisibleBounds(Frame()).max.x, 300.5f) << "one line runs past the rect";
}

TEST_F(UiDrawing, ButtonsDrawTheColourOfTheirState) {
  UiButton& b = Button("B", {0, 0}, {200, 80});
  b.rounding = 0;
  b.normalColor = {1, 0, 0, 1};
  b.highlightedColor = {0, 1, 0, 1};
  b.disabledColor = {0, 0, 1, 1};
  // Draws a new frame on each call, so it shows the state set just before. The button is the only
  // element, and vertex 0 belongs to its background.
  const auto firstColor = [&] { return Frame().VtxBuffer[0].col; };
  EXPECT_EQ(firstColor(), IM_COL32(255, 0, 0, 255));
  ui().ProcessPointer({{100, 40}, false, false, false});  // hovering
  EXPECT_EQ(firstColor(), IM_COL32(0, 255, 0, 255));
  // The pointer is still over the button here; with transitions off the normal colour is used
  // regardless.
  b.transition = false;
  EXPECT_EQ(firstColor(), IM_COL32(255, 0, 0, 255));
  b.transition = true;
  // Disabled wins over hovering, as the pointer has not moved away.
  b.interactable = false;
  EXPECT_EQ(firstColor(), IM_COL32(0, 0, 255, 255));
}

TEST_F(UiDrawing, AButtonWithoutStateColoursDarkensItsOwnColourUnderThePointer) {
  // A green button with a white label: a light grey hover colour would leave the label unreadable.
  UiButton& b = Button("B", {0, 0}, {200, 80});
  b.rounding = 0;
  // Channels are scaled and then rounded: hovered red is 0.3 x 0.88 x 255 = 67.3, giving 67, and
  // held green is 0.7 x 0.72 x 255 = 128.5, giving 129.
  b.normalColor = {0.3f, 0.7f, 0.3f, 1.0f};
  const auto firstColor = [&] { return Frame().VtxBuffer[0].col; };
  struct Case {
    const char* what;
    bool held;
    ImU32 expected;
  } const cases[] = {
      {"hovered", false, IM_COL32(67, 157, 67, 255)},  // 0.88 of the normal colour
      {"held", true, IM_COL32(55, 129, 55, 255)},      // 0.72 of it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui().ProcessPointer({{100, 40}, c.held, false, c.held});
    EXPECT_EQ(firstColor(), c.expected);
  }
  b.highlightedColor = {0, 0, 1, 1};                     // given in data: used as it is
  // The button is still held from the last case, so it has to be released before a plain hover can
  // be seen.
  ui().ProcessPointer({{100, 40}, false, true, false});  // let go over it
  ui().ProcessPointer({{100, 40}, false, false, false});
  EXPECT_EQ(firstColor(), IM_COL32(0, 0, 255, 255));
}

TEST_F(UiDrawing, TheJoystickIsDrawnOnlyWhileVisible) {
  EXPECT_EQ(ImGui::GetForegroundDrawList()->VtxBuffer.Size, 0);
  context.stick = {true, {300, 300}, {340, 300}, 80};
  Frame();
  EXPECT_GT(VisibleBounds(*ImGui::GetForegroundDrawList()).vertices, 0);
  const Bounds ring = VisibleBounds(*ImGui::GetForegroundDrawList());
  // Centre 300 minus radius 80. The second point lies to the right, at 340, so it does not affect
  // the left edge.
  EXPECT_NEAR(ring.min.x, 220.0f, 3.0f);
  context.stick.visible = false;
  Frame();
  EXPECT_EQ(VisibleBounds(*ImGui::GetForegroundDrawList()).vertices, 0);
}

TEST_F(UiDrawing, WarmFramesDoNotAllocate) {
  if (!AllocationCountingAvailable()) GTEST_SKIP() << "built without allocation counting";
  // Twenty columns 60 apart: the last one starts at 1150 and ends at 1200, so everything stays
  // inside the display.
  for (int i = 0; i < 20; ++i) {
    UiButton& b = Button("B", {10.0f + 60.0f * i, 10}, {50, 50});
    b.label = "Кнопка";
    Panel("Bar", {10.0f + 60.0f * i, 100}, {50, 10}).fillMethod = UiFillMethod::Horizontal;
    Box("T", {10.0f + 60.0f * i, 200}, {50, 100}).AddComponent<UiText>().text = "Монеты 123";
  }
  // The first frames may grow buffers; only the frames after them are counted.
  for (int i = 0; i < 3; ++i) Frame();
  const uint64_t before = AllocationCount();
  for (int i = 0; i < 30; ++i) {
    // The point lies in the first button, which spans 10 to 60 both ways. Alternating press and
    // release brings clicks and state changes into the count as well as drawing.
    ui().ProcessPointer({{35, 35}, i % 2 == 0, i % 2 == 1, i % 2 == 0});
    Frame();
  }
  EXPECT_EQ(AllocationCount() - before, 0u);
}

// The pointer after a drawn frame is tested against that frame's layout (what the player saw), not a fresh
// walk of the UI; these are the ways that layout can stop standing before the next input.
TEST_F(UiDrawing, APointerAfterADrawnFrameMeetsTheUiAsItStandsNow) {
  struct Case {
    const char* what;
    glm::vec2 windowSize;  // before the tap
    bool destroyButton;
    glm::vec2 tapAt;
    int expectedClicks;
  } const cases[] = {
      {"nothing changed: the drawn button takes it", {1280, 720}, false, {150, 130}, 1},
      {"the button was destroyed after the frame", {1280, 720}, true, {150, 130}, 0},
      {"the window shrank: the button is where the new size puts it", {640, 360}, false, {75, 65}, 1},
      {"the window shrank: its old place is empty", {640, 360}, false, {250, 180}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Undoes the shrinking done by an earlier case before the next button is drawn.
    context.SetWindowSize({1280, 720});
    UiButton& b = Button("B", {100, 100}, {200, 100});
    int clicks = 0;
    b.onClick.AddListener([&clicks] { ++clicks; });
    ImGui::NewFrame();
    ui().OnRender(scene(), Time{});
    ImGui::Render();

    // Nothing lays out or draws between this change and the tap, so the pointer code itself has to
    // notice it.
    context.SetWindowSize(c.windowSize);
    if (c.destroyButton) {
      scene().Destroy(b.gameObject());
      // Destroy alone is not enough here; after the flush the reference b must not be used.
      scene().FlushDestroyed();
    }
    ui().ProcessPointer({c.tapAt, true, false, true});
    ui().ProcessPointer({c.tapAt, false, true, false});
    EXPECT_EQ(clicks, c.expectedClicks);
    // The listener refers to the local counter, and a leftover button would lie under the next
    // case's one, so it goes before the iteration ends.
    if (!c.destroyButton) {
      scene().Destroy(b.gameObject());
      scene().FlushDestroyed();
    }
  }
}

TEST(UiFont, CyrillicGlyphsComeFromTheInstalledFont) {
  ImGui::CreateContext();
  const UiFontResult f = LoadUiFont(DefaultUiFontFiles());
  ASSERT_NE(f.font, nullptr);
  // Without an installed font there is nothing to check. The context is destroyed first because
  // GTEST_SKIP returns at once.
  if (f.file.empty()) {
    ImGui::DestroyContext();
    GTEST_SKIP() << "no TTF font installed (fonts-dejavu-core)";
  }
  // The lookup without fallback gives null for a missing glyph; the ordinary one would return a
  // substitute and hide the gap.
  for (ImWchar c : {u'Ж', u'ж', u'Ё', u'щ', u'ъ', u'Я', u'—', u'€'})
    EXPECT_NE(f.font->FindGlyphNoFallback(c), nullptr) << "U+" << std::hex << c;
  ImGui::DestroyContext();
}

TEST(UiFont, FallsBackToTheBuiltInFontWithAWarning) {
  // The name ends in .ttf but the content is text, so the loader has to judge by the content. The
  // inner braces close the file before it is read.
  const std::filesystem::path bad = std::filesystem::temp_directory_path() / "vl-ui-not-a-font.ttf";
  { std::ofstream(bad) << "this is not a font file, only text"; }
  ImGui::CreateContext();
  LogCapture log;
  // One candidate is absent and the other is present but unusable; only the second should be
  // reported.
  const UiFontResult f = LoadUiFont({"/nonexistent/vl-missing.ttf", bad.string()});
  EXPECT_TRUE(f.file.empty());
  ASSERT_NE(f.font, nullptr);
  EXPECT_TRUE(ImGui::GetIO().Fonts->IsBuilt());
  EXPECT_TRUE(log.ContainsSubstring(bad.string() + " is not a TrueType font"));
  EXPECT_FALSE(log.ContainsSubstring("vl-missing")) << "a font that is not installed is skipped quietly";
  EXPECT_TRUE(log.ContainsSubstring("using Dear ImGui's built-in font"));
  ImGui::DestroyContext();
  std::filesystem::remove(bad);
}

}  // namespace
}  // namespace vl::testing
