/*
 * Stamps decals onto small flat surfaces and compares the resulting texels with pictures, colours
 * and counts worked out by hand. SetPlane ties the texel grid to a rectangle in the world,
 * PaintDecal projects a decal's box onto it and returns how many texels it wrote, and Pixel and
 * Priority read back what is kept per texel. Marks and priorities pile up on a surface until
 * Clear, so the order of paints within a test matters. Later tests cover the mapping itself, the
 * dirty rectangle that Upload sends to a renderer, and copying between surfaces.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>
#include <string>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/render/null_renderer.h"
#include "engine/render/paint/paint_decal.h"

namespace vl {
namespace {

// The decal looks straight down: its X is world X and its Y is world Z.
const glm::quat kDown = glm::angleAxis(glm::half_pi<float>(), glm::vec3(1, 0, 0));
// The fill doubles as the "untouched" marker: Map compares texels with it, so a test that paints
// exactly this colour would see '.' where it painted.
const glm::u8vec4 kSand{200, 180, 120, 255};

// An 8 x 8 surface on an 8 m x 8 m plane at the origin: texel (i, j) has its centre at x = i - 3.5, z = j
// - 3.5.
class PaintTest : public ::testing::Test {
 protected:
  // No renderer is passed, so these tests work on the texels in memory alone. The plane has to be
  // set before painting, because an unmapped surface accepts no paint.
  PaintTest() : surface(8, 8, kSand) { surface.SetPlane(glm::mat4(1.0f), {8, 8}); }

  // The surface as rows of characters, row j = 0 first: '#' painted (colour changed), '.' untouched,
  // 'o' erased to alpha 0.
  std::string Map() const {
    std::string out;
    for (int j = 0; j < surface.height(); ++j) {
      for (int i = 0; i < surface.width(); ++i) {
        const glm::u8vec4 p = surface.Pixel(i, j);
        // Alpha is looked at first: an erased texel keeps its colour channels, so comparing with
        // the fill first would show it as '#'.
        out += p.a == 0 ? 'o' : (p == kSand ? '.' : '#');
      }
      out += '\n';
    }
    return out;
  }

  PaintableSurface surface;
};

// One stamp and the picture it must leave. The scale holds full sizes, with x and y across the
// footprint and z as the depth of the box, centred on the hit: depth 3 reaches 1.5 m either way
// and so touches a plane 1 m below, while depth 1 reaches 0.5 m and does not.
struct StampCase {
  const char* name;
  DecalShape shape;
  glm::vec3 scale;
  glm::vec3 hit;
  glm::quat rotation;
  // Eight rows of eight characters, each row ended by a newline. The '#' characters are also
  // counted to get the expected return value.
  const char* expected;
};

TEST_F(PaintTest, StampsCoverExactlyTheTexelsWhoseCentresLieInside) {
  // A texel counts when its centre is inside. For the circles, the centre at (0.5, 1.5) is
  // sqrt(2.5) = 1.58 from the middle, between the radii 1.55 and 1.6. On the corner, half of 2.8
  // reaches from -4 to -2.6, which takes in the centre at -3.5 but not -2.5. In the tilted case a
  // point at z lies z * 0.707 along both the decal's Y and its depth, so the half size of 2 admits
  // |z| up to 2.83: centres to 2.5, six rows.
  const StampCase cases[] = {
      {"square 2x2 at the centre",
       DecalShape::Square,
       {2, 2, 1},
       {0, 0, 0},
       kDown,
       "........\n........\n........\n...##...\n...##...\n........\n........\n........\n"},
      {"4 wide along X, 2 deep along Z",
       DecalShape::Square,
       {4, 2, 1},
       {0, 0, 0},
       kDown,
       "........\n........\n........\n..####..\n..####..\n........\n........\n........\n"},
      {"same, turned 90 degrees about the normal",
       DecalShape::Square,
       {4, 2, 1},
       {0, 0, 0},
       glm::angleAxis(glm::half_pi<float>(), glm::vec3(0, 1, 0)) * kDown,
       "........\n........\n...##...\n...##...\n...##...\n...##...\n........\n........\n"},
      {"circle of radius 1.6",
       DecalShape::Circle,
       {3.2f, 3.2f, 1},
       {0, 0, 0},
       kDown,
       "........\n........\n...##...\n..####..\n..####..\n...##...\n........\n........\n"},
      {"circle of radius 1.55 just misses the texels at 1.58",
       DecalShape::Circle,
       {3.1f, 3.1f, 1},
       {0, 0, 0},
       kDown,
       "........\n........\n........\n...##...\n...##...\n........\n........\n........\n"},
      {"off centre, on a corner",
       DecalShape::Square,
       {2.8f, 2.8f, 1},
       {-4, 0, -4},
       kDown,
       "#.......\n........\n........\n........\n........\n........\n........\n........\n"},
      {"tilted 45 degrees along +Z: the footprint stretches along the tilt",
       DecalShape::Square,
       {2, 4, 4},
       {0, 0, 0},
       LookRotation(glm::vec3(0, -1, 1)),
       "........\n...##...\n...##...\n...##...\n...##...\n...##...\n...##...\n........\n"},
      {"hit above the plane: the box still reaches it",
       DecalShape::Square,
       {2, 2, 3},
       {0, 1, 0},
       kDown,
       "........\n........\n........\n...##...\n...##...\n........\n........\n........\n"},
      {"hit too far above for the box's depth",
       DecalShape::Square,
       {2, 2, 1},
       {0, 1, 0},
       kDown,
       "........\n........\n........\n........\n........\n........\n........\n........\n"},
  };
  for (const StampCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture's surface is shared by the whole loop, so without this the marks of earlier
    // cases would show up in the map.
    surface.Clear(kSand);
    Decal d;
    d.shape = c.shape;
    d.scale = c.scale;
    d.color = {1, 0, 0, 1};
    const int written = PaintDecal(surface, c.hit, c.rotation, d, 0);
    EXPECT_EQ(Map(), c.expected);
    EXPECT_EQ(written, static_cast<int>(std::count(c.expected, c.expected + std::strlen(c.expected), '#')));
  }
}

TEST_F(PaintTest, PaintSetsTheColourAndEraseClearsAlphaOnly) {
  // Four metres about the origin reach 2 m each way, which covers texels 2 to 5 on both axes. The
  // 2 x 2 eraser below takes 3 and 4, so (5, 5) stays as the untouched control.
  Decal paint{.shape = DecalShape::Square, .color = {0, 0, 1, 1}, .scale = {4, 4, 1}};
  PaintDecal(surface, {0, 0, 0}, kDown, paint, 0);
  EXPECT_EQ(surface.Pixel(4, 4), glm::u8vec4(0, 0, 255, 255));

  Decal eraser{
      .shape = DecalShape::Square, .blend = DecalBlend::Erase, .color = {0, 0, 0, 1}, .scale = {2, 2, 1}};
  EXPECT_EQ(PaintDecal(surface, {0, 0, 0}, kDown, eraser, 0), 4);
  EXPECT_EQ(surface.Pixel(4, 4), glm::u8vec4(0, 0, 255, 0));  // colour kept, fully transparent
  EXPECT_EQ(surface.Pixel(5, 5), glm::u8vec4(0, 0, 255, 255));

  // Half-strength paint blends halfway; painting over an erased texel makes it opaque again by that amount.
  Decal half{.shape = DecalShape::Square, .color = {1, 1, 1, 0.5f}, .scale = {2, 2, 1}};
  PaintDecal(surface, {0, 0, 0}, kDown, half, 0);
  // Red and green go halfway from 0 to 255, 127.5 rounded up to 128. Blue is 255 on both sides and
  // does not move. Alpha climbs from 0 by half of the missing 255, again 128.
  EXPECT_EQ(surface.Pixel(4, 4), glm::u8vec4(128, 128, 255, 128));
}

TEST_F(PaintTest, LowerPriorityNeverOverwritesHigherPriority) {
  // Both squares are centred on the origin: red covers columns 3 and 4, blue columns 2 to 5, both
  // on rows 3 and 4. Texel (3, 3) therefore lies under both and (2, 3) under blue alone.
  Decal red{.shape = DecalShape::Square, .color = {1, 0, 0, 1}, .scale = {2, 2, 1}};
  Decal blue{.shape = DecalShape::Square, .color = {0, 0, 1, 1}, .scale = {4, 2, 1}};
  PaintDecal(surface, {0, 0, 0}, kDown, red, 5);
  EXPECT_EQ(PaintDecal(surface, {0, 0, 0}, kDown, blue, 3), 4);  // the 4 texels outside red's square
  EXPECT_EQ(surface.Pixel(3, 3), glm::u8vec4(255, 0, 0, 255));
  EXPECT_EQ(surface.Pixel(2, 3), glm::u8vec4(0, 0, 255, 255));
  EXPECT_EQ(surface.Priority(3, 3), 5);
  EXPECT_EQ(surface.Priority(2, 3), 3);
  // An eraser is a paint like any other: it obeys the same rule.
  Decal eraser{.shape = DecalShape::Square, .blend = DecalBlend::Erase, .scale = {4, 2, 1}};
  // Priority 4 sits between the two paints, so a single stamp shows both outcomes: it erases the
  // outer texels held at 3 and is refused by the inner ones held at 5.
  PaintDecal(surface, {0, 0, 0}, kDown, eraser, 4);
  EXPECT_EQ(surface.Pixel(3, 3).a, 255);
  EXPECT_EQ(surface.Pixel(2, 3).a, 0);
  // Equal priority overwrites; out-of-range priorities are clamped.
  PaintDecal(surface, {0, 0, 0}, kDown, blue, 5);
  EXPECT_EQ(surface.Pixel(3, 3), glm::u8vec4(0, 0, 255, 255));
  PaintDecal(surface, {0, 0, 0}, kDown, red, 1000);
  // The request of 1000 is stored as 255, the top of the range.
  EXPECT_EQ(surface.Priority(3, 3), 255);
  // Clearing forgets priorities.
  surface.Clear(kSand);
  // All 8 texels of the 4 x 2 stamp accept priority 0, although four of them held 255 before the
  // clear.
  EXPECT_EQ(PaintDecal(surface, {0, 0, 0}, kDown, blue, 0), 8);
}

TEST_F(PaintTest, SoftEdgeFadesFromTheCentre) {
  // At 8 texels per metre the radius of 3 m is 24 texels. Texel 32 has its centre half a texel
  // past the middle, so the samples at +12, +20 and +25 lie at 12.5, 20.5 and 25.5 texels: just
  // past the hard core, well into the fade, and outside.
  PaintableSurface big(64, 64, {0, 0, 0, 255});
  big.SetPlane(glm::mat4(1.0f), {8, 8});
  Decal soft{.color = {1, 1, 1, 1}, .scale = {6, 6, 1}, .softness = 0.5f};
  PaintDecal(big, {0, 0, 0}, kDown, soft, 0);
  const glm::ivec2 c(32, 32);
  EXPECT_EQ(big.Pixel(c.x, c.y).r, 255);       // inside the hard core (r < 0.5)
  const int rim = big.Pixel(c.x + 20, c.y).r;  // r ~ 0.84: coverage ~ 0.3
  // The bounds are wide on purpose of the check: they ask for a partial value here without fixing
  // the exact shape of the fade.
  EXPECT_GT(rim, 40);
  EXPECT_LT(rim, 120);
  EXPECT_EQ(big.Pixel(c.x + 25, c.y).r, 0);  // outside the radius
  EXPECT_GT(big.Pixel(c.x + 12, c.y).r, big.Pixel(c.x + 20, c.y).r);
}

TEST_F(PaintTest, DegenerateRequestsPaintNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Each row spoils one input and keeps the others usable, so a zero result can be traced to that
  // input. In the last row the stamp reaches 0.45 m back from x = 4.5, to 4.05, and the plane ends
  // at 4.
  struct Bad {
    const char* name;
    glm::vec3 scale;
    glm::vec3 hit;
    glm::quat rotation;
  } cases[] = {
      {"scale zero", {0, 0, 0}, {0, 0, 0}, kDown},
      {"one axis zero", {2, 0, 2}, {0, 0, 0}, kDown},
      {"negative", {-2, 2, 2}, {0, 0, 0}, kDown},
      {"NaN scale", {nan, 2, 2}, {0, 0, 0}, kDown},
      {"NaN hit", {2, 2, 2}, {nan, 0, 0}, kDown},
      {"zero rotation", {2, 2, 2}, {0, 0, 0}, glm::quat(0, 0, 0, 0)},
      {"far outside", {2, 2, 2}, {100, 0, 100}, kDown},
      {"just past the edge", {0.9f, 0.9f, 1}, {4.5f, 0, 0}, kDown},
  };
  for (const Bad& b : cases) {
    SCOPED_TRACE(b.name);
    Decal d{.color = {1, 0, 0, 1}, .scale = b.scale};
    EXPECT_EQ(PaintDecal(surface, b.hit, b.rotation, d, 0), 0);
    // The surface is not cleared between rows, so a stray mark from an earlier row would also be
    // caught here.
    EXPECT_EQ(Map().find('#'), std::string::npos);
  }
  // A huge decal covers the whole surface, no more.
  Decal huge{.shape = DecalShape::Square, .color = {1, 0, 0, 1}, .scale = {1e9f, 1e9f, 1e9f}};
  // The count is bounded by the surface, 8 * 8 = 64, however large the box.
  EXPECT_EQ(PaintDecal(surface, {0, 0, 0}, kDown, huge, 0), 64);
  // An unmapped surface paints nothing.
  PaintableSurface unmapped(4, 4);
  // A plane without width gives no way to turn a position into a column, so the surface counts as
  // unmapped.
  unmapped.SetPlane(glm::mat4(1.0f), {0, 4});
  EXPECT_FALSE(unmapped.mapped());
  EXPECT_EQ(PaintDecal(unmapped, {0, 0, 0}, kDown, huge, 0), 0);
}

TEST(PaintMapping, WorldPointsMapToTexelsThroughThePlaneTransform) {
  // A 20 x 10 texel surface on a 4 m x 2 m plane, scaled by 2, turned 90 degrees about Y and moved to (10, 3,
  // 0): local +X now points along world -Z and local +Z along world +X.
  PaintableSurface s(20, 10);
  // The factors apply from right to left: scale, then turn, then move. To go back, subtract (10,
  // 3, 0), undo the turn and halve.
  const glm::mat4 world = glm::translate(glm::mat4(1.0f), {10, 3, 0}) *
                          glm::rotate(glm::mat4(1.0f), glm::half_pi<float>(), {0, 1, 0}) *
                          glm::scale(glm::mat4(1.0f), {2, 2, 2});
  s.SetPlane(world, {4, 2});
  ASSERT_TRUE(s.mapped());
  const auto near = [](glm::vec2 a, glm::vec2 b) { return glm::length(a - b) < 1e-4f; };
  EXPECT_TRUE(near(s.WorldToTexel({10, 3, 0}), {10, 5}));    // the centre
  EXPECT_TRUE(near(s.WorldToTexel({10, 3, 4}), {0, 5}));     // local x = -2 (of 4): u = 0
  EXPECT_TRUE(near(s.WorldToTexel({12, 3, -4}), {20, 10}));  // the far corner
  EXPECT_TRUE(near(s.WorldToTexel({10, 7, 0}), {10, 5}));    // above the plane projects onto it
  glm::ivec2 t;
  ASSERT_TRUE(s.WorldToTexelIndex({11, 3, 1}, t));
  // The offset from the centre is (1, 0, 1), which is local x = -0.5 and z = 0.5. That gives u =
  // 1.5 / 4 * 20 = 7.5 and v = 1.5 / 2 * 10 = 7.5, and the index drops the fraction.
  EXPECT_EQ(t, glm::ivec2(7, 7));
  // Local x is -2.005, just beyond the half width of 2. The next point has local z = 1.5 against a
  // half depth of 1.
  EXPECT_FALSE(s.WorldToTexelIndex({10, 3, 4.01f}, t));
  EXPECT_FALSE(s.WorldToTexelIndex({13, 3, 0}, t));
  for (glm::ivec2 p : {glm::ivec2(0, 0), glm::ivec2(19, 9), glm::ivec2(7, 3)})
    EXPECT_TRUE(near(s.WorldToTexel(s.TexelCenterToWorld(p.x, p.y)), glm::vec2(p) + 0.5f));
  // The turn about Y leaves the normal upright, and the scale of 2 must not lengthen it.
  EXPECT_NEAR(glm::length(s.worldNormal() - glm::vec3(0, 1, 0)), 0.0f, 1e-5f);

  PaintableSurface flat(4, 4);
  // A zero scale makes the matrix impossible to invert. The lookup answers NaN instead of a texel
  // that might look valid.
  flat.SetPlane(glm::scale(glm::mat4(1.0f), {1, 1, 0}), {4, 4});  // squashed to a line
  EXPECT_FALSE(flat.mapped());
  EXPECT_TRUE(std::isnan(flat.WorldToTexel({0, 0, 0}).x));
}

TEST(PaintUpload, OnlyTheChangedRegionIsUploadedOnce) {
  NullRenderer r;
  PaintableSurface s(32, 32, kSand, &r);
  s.SetPlane(glm::mat4(1.0f), {32, 32});
  ASSERT_TRUE(r.IsValid(s.texture()));
  EXPECT_TRUE(s.dirtyRect().empty()) << "the texture starts with the fill";
  Decal d{.shape = DecalShape::Square, .scale = {2, 2, 1}};
  PaintDecal(s, {0, 0, 0}, kDown, d, 0);   // texels 15..16
  PaintDecal(s, {4, 0, -2}, kDown, d, 0);  // x 19..20, y 13..14
  // The rectangle is the union of both stamps, with exclusive upper ends: x from 15 to 20 and y
  // from 13 to 16. Its 6 * 4 = 24 texels are uploaded although the stamps cover just 8.
  const TexelRect rect = s.dirtyRect();
  EXPECT_EQ(rect.x0, 15);
  EXPECT_EQ(rect.x1, 21);
  EXPECT_EQ(rect.y0, 13);
  EXPECT_EQ(rect.y1, 17);
  EXPECT_EQ(s.Upload(), 6 * 4);
  EXPECT_EQ(s.Upload(), 0);
  r.BeginFrame({});
  r.EndFrame();
  // The uploads happened before BeginFrame and still count towards this frame. The second Upload
  // had nothing to send and adds nothing.
  EXPECT_EQ(r.stats().textureUploads, 1u);
  EXPECT_EQ(r.stats().texelsUploaded, 24u);
  const TextureHandle t = s.texture();
  { PaintableSurface gone(2, 2, kSand, &r); }
  EXPECT_TRUE(r.IsValid(t)) << "another surface's destruction frees only its own texture";
}

TEST(PaintCopy, ShadowLayersTakeTheSameMarks) {
  // The layer gets no plane of its own: copying goes by texel index and needs matching sizes, not
  // a mapping.
  PaintableSurface main(8, 8, kSand), layer(8, 8, kSand), wrong(4, 8, kSand);
  main.SetPlane(glm::mat4(1.0f), {8, 8});
  Decal eraser{.shape = DecalShape::Square, .blend = DecalBlend::Erase, .scale = {2, 2, 1}};
  PaintDecal(main, {0, 0, 0}, kDown, eraser, 7);
  ASSERT_TRUE(layer.CopyFrom(main));
  EXPECT_EQ(layer.Pixel(3, 3).a, 0);
  EXPECT_EQ(layer.Priority(3, 3), 7);
  // A copy marks the full 8 * 8 area dirty, not just the four erased texels.
  EXPECT_EQ(layer.dirtyRect().area(), 64);
  LogCapture log;
  EXPECT_FALSE(wrong.CopyFrom(main));
  EXPECT_TRUE(log.ContainsSubstring("4x8"));
  // A refused copy leaves the receiving surface as it was.
  EXPECT_EQ(wrong.Pixel(0, 0), kSand);
}

TEST(PaintSurface, BadSizesAreClampedWithAnError) {
  // The capture has to exist before the surface, because the error is logged while the surface is
  // being constructed.
  LogCapture log;
  PaintableSurface s(0, -3);
  EXPECT_EQ(s.width(), 1);
  EXPECT_EQ(s.height(), 1);
  EXPECT_TRUE(log.ContainsSubstring("0x-3"));
}

}  // namespace
}  // namespace vl
