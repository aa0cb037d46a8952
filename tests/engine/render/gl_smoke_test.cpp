// The OpenGL backend on a real context (SDL's offscreen driver when there is no display). Skipped, with the
// reason, when no GL 3.3 context can be created.
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/log.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/paint/paint_decal.h"
#include "engine/render/render_window.h"
#include "tests/support/temp_dir.h"


namespace vl {
namespace {

// Draws small scenes into a hidden window, reads the picture back and compares single pixels with
// colours worked out by hand. One window and one renderer serve the whole GlSmoke suite, while the
// frame setup is fresh for each test, which adjusts it before BeginFrame, submits meshes, ends the
// frame and then samples the image. Pixel positions follow from the window's half height of 60 px
// and a 60 degree vertical field, so changing the size or the default camera moves the samples.
// Other tests check the GL state left behind, screenshots and a failing video driver.
constexpr int kWidth = 160, kHeight = 120;
// A quarter turn about x takes the default view direction +Z to -Y and leaves +X on the right of
// the picture.
const glm::quat kLookDown = glm::angleAxis(glm::half_pi<float>(), glm::vec3(1, 0, 0));

// The scale applies first, so the size does not stretch the offset. The box mesh has edges of
// length 1, which makes size the full edge length: 0.8 at x = 2 spans 1.6 to 2.4.
glm::mat4 Box(glm::vec3 at, glm::vec3 size) { return glm::scale(glm::translate(glm::mat4(1.0f), at), size); }

// Unlit, so that the pixel read back is the colour itself whatever the light in the setup.
MaterialDesc Flat(glm::vec4 color, bool transparent = false) {
  MaterialDesc m;
  m.color = color;
  m.lit = false;
  m.transparent = transparent;
  return m;
}

// Colour channels within a small tolerance (llvmpipe rounds a little differently from the CPU).
::testing::AssertionResult Near(glm::u8vec4 got, glm::ivec3 want, int tolerance = 3) {
  // Alpha is left out of the comparison; a test that cares about it checks it separately.
  for (int c = 0; c < 3; ++c)
    if (std::abs(int(got[c]) - want[c]) > tolerance)
      return ::testing::AssertionFailure()
             << "got (" << int(got.r) << ", " << int(got.g) << ", " << int(got.b) << ") want (" << want.r
             << ", " << want.g << ", " << want.b << ")";
  return ::testing::AssertionSuccess();
}

class GlSmoke : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RenderWindowOptions o;
    o.title = "render test";
    o.width = kWidth;
    o.height = kHeight;
    o.hidden = true;
    o.vsync = false;
    // The raw static pointers own the window and the renderer until TearDownTestSuite. If either
    // creation fails, renderer_ stays null and error_ holds the reason for SetUp to report.
    window_ = RenderWindow::Create(o, error_).release();
    if (window_) {
      renderer_ = GlRenderer::Create(*window_, error_).release();
      box_ = renderer_ ? renderer_->CreateMesh(MakeBox()) : MeshHandle{};
    }
  }
  static void TearDownTestSuite() {
    // The renderer was made on the window, so it goes first. Deleting null is harmless after a
    // failed creation, and the reset to null keeps a repeated run of the suite from taking a dead
    // renderer for a live one.
    delete renderer_;
    delete window_;
    renderer_ = nullptr;
    window_ = nullptr;
  }
  void SetUp() override {
    // Skipping here also keeps the test body from running, so tests use renderer_ and window_
    // without a null check.
    if (!renderer_) GTEST_SKIP() << "no OpenGL 3.3 context could be created: " << error_;
    setup.viewport = window_->drawableSize();
    setup.settings.sky.color = {0, 0, 1};
    // With no rotation the camera looks along +Z, so this places it 5 m in front of the origin.
    setup.camera.position = {0, 0, -5};
  }

  Image Frame() {
    Image img;
    // An ASSERT cannot be used in a function that returns a value, so a failed read is recorded
    // and the image is still returned.
    EXPECT_TRUE(renderer_->ReadLastFrame(img));
    return img;
  }

  static inline RenderWindow* window_ = nullptr;
  static inline GlRenderer* renderer_ = nullptr;
  static inline MeshHandle box_;
  static inline std::string error_;
  FrameSetup setup;
};

TEST_F(GlSmoke, DrawsABoxOverTheSkyWithPlusXOnTheRight) {
  EXPECT_EQ(window_->drawableSize(), glm::ivec2(kWidth, kHeight));
  const MaterialHandle red = renderer_->CreateMaterial(Flat({1, 0, 0, 1}));
  const MaterialHandle green = renderer_->CreateMaterial(Flat({0, 1, 0, 1}));
  renderer_->BeginFrame(setup);
  renderer_->Submit(box_, red, Box({0, 0, 0}, glm::vec3(1.5f)));
  renderer_->Submit(box_, green, Box({2, 0, 0}, glm::vec3(0.8f)));
  renderer_->EndFrame();
  const Image img = Frame();
  ASSERT_EQ(img.width, kWidth);
  EXPECT_TRUE(Near(img.At(kWidth / 2, kHeight / 2), {255, 0, 0}));
  EXPECT_TRUE(Near(img.At(2, 2), {0, 0, 255}));
  // The green box spans x 1.6..2.4 at 4.6 m with a 60 degree vertical field: x / (4.6 tan 30) of the 60 px
  // half height, 36..54 px right of centre.
  EXPECT_TRUE(Near(img.At(kWidth / 2 + 45, kHeight / 2), {0, 255, 0}));
  // The mirror image of the green sample: a picture flipped in x would show green here. The red
  // box ends about 18 px from the centre, so sky is expected.
  EXPECT_TRUE(Near(img.At(kWidth / 2 - 45, kHeight / 2), {0, 0, 255}));
  renderer_->DestroyMaterial(red);
  renderer_->DestroyMaterial(green);
}

TEST_F(GlSmoke, LightsTheFacesThatFaceTheLight) {
  // The light travels along +Z, straight at the face the camera sees: a culled or inverted face would show
  // only the ambient light.
  MaterialDesc lit;
  lit.color = {1, 0, 0, 1};
  const MaterialHandle m = renderer_->CreateMaterial(lit);
  setup.settings.ambient = glm::vec3(0.2f);
  setup.light.direction = {0, 0, 1};
  setup.light.color = glm::vec3(0.8f);
  renderer_->BeginFrame(setup);
  renderer_->Submit(box_, m, Box({0, 0, 0}, {1.5f, 1.5f, 0.5f}));  // non-uniform scale keeps normals right
  renderer_->EndFrame();
  // Ambient 0.2 plus light 0.8 falling straight on the face gives the full 255; with the light
  // behind, 0.2 * 255 = 51 remains.
  EXPECT_TRUE(Near(Frame().At(kWidth / 2, kHeight / 2), {255, 0, 0}));

  setup.light.direction = {0, 0, -1};  // now from behind: ambient only
  renderer_->BeginFrame(setup);
  renderer_->Submit(box_, m, Box({0, 0, 0}, {1.5f, 1.5f, 0.5f}));
  renderer_->EndFrame();
  EXPECT_TRUE(Near(Frame().At(kWidth / 2, kHeight / 2), {51, 0, 0}));
  renderer_->DestroyMaterial(m);
}

TEST_F(GlSmoke, InstancesOfSeveralBatchesKeepTheirOwnColours) {
  // Two materials that look alike but have different handles: the four instances must form two
  // batches, and only the colour given with each instance tells them apart.
  const MaterialHandle a = renderer_->CreateMaterial(Flat({1, 1, 1, 1}));
  const MaterialHandle b = renderer_->CreateMaterial(Flat({1, 1, 1, 1}));
  renderer_->BeginFrame(setup);
  const glm::vec3 xs[4] = {{-2.1f, 0, 0}, {-0.7f, 0, 0}, {0.7f, 0, 0}, {2.1f, 0, 0}};
  const glm::ivec3 colours[4] = {{255, 0, 0}, {0, 255, 0}, {255, 255, 0}, {255, 0, 255}};
  for (int i = 0; i < 4; ++i)
    renderer_->Submit(box_, i < 2 ? a : b, Box(xs[i], glm::vec3(0.6f)),
                      glm::vec4(glm::vec3(colours[i]) / 255.0f, 1));
  renderer_->EndFrame();
  ASSERT_EQ(renderer_->stats().batches, 2u);
  const Image img = Frame();
  for (int i = 0; i < 4; ++i) {
    // x on screen: centre + x / (5 tan 30) * half height.
    const int px = kWidth / 2 + static_cast<int>(xs[i].x / (5.0f * 0.57735f) * (kHeight / 2));
    // The formula uses the depth of the box's centre, 5 m, though the visible face is at 4.7 m.
    // For x = 2.1 it gives 43 px, still inside that face, which covers about 40 to 53 px.
    EXPECT_TRUE(Near(img.At(px, kHeight / 2), colours[i])) << "instance " << i;
  }
  renderer_->DestroyMaterial(a);
  renderer_->DestroyMaterial(b);
}

TEST_F(GlSmoke, ErasedTexelsOfAPaintedPlaneRevealWhatLiesBelow) {
  // Looking straight down at a white painted plane 1 m above a green box; a hole is erased in the plane's
  // middle.
  setup.camera.position = {0, 10, 0};
  setup.camera.rotation = kLookDown;
  PaintableSurface surface(64, 64, {255, 255, 255, 255}, renderer_);
  const glm::mat4 planeWorld = glm::translate(glm::mat4(1.0f), {0, 1, 0});
  // The same matrix and size as the mesh drawn below, so that a decal placed in world space
  // appears at that place in the picture.
  surface.SetPlane(planeWorld, {10, 10});
  // Transparent, so that the alpha of the erased texels counts when the plane is drawn.
  MaterialDesc planeDesc = Flat({1, 1, 1, 1}, true);
  planeDesc.texture = surface.texture();
  const MaterialHandle plane = renderer_->CreateMaterial(planeDesc);
  const MaterialHandle green = renderer_->CreateMaterial(Flat({0, 1, 0, 1}));
  const MeshHandle planeMesh = renderer_->CreateMesh(MakePlane({10, 10}));

  Decal eraser;
  eraser.shape = DecalShape::Square;
  eraser.blend = DecalBlend::Erase;
  eraser.scale = {2, 2, 1};
  ASSERT_GT(PaintDecal(surface, {0, 1, 0}, kLookDown, eraser, 0), 0);
  Decal mark;
  mark.shape = DecalShape::Square;
  mark.color = {1, 0, 0, 1};
  mark.scale = {1, 1, 1};
  PaintDecal(surface, {3, 1, 0}, kLookDown, mark, 0);  // a red mark 3 m to the right (+X)
  // The decals must reach the texture before the frame that samples it.
  surface.Upload();

  renderer_->BeginFrame(setup);
  // The plane goes in before the opaque box on purpose of coverage: drawn in this order with depth
  // writes on, it would hide the box even through the hole.
  renderer_->Submit(planeMesh, plane, planeWorld);
  renderer_->Submit(box_, green, Box({0, 0, 0}, glm::vec3(4, 0.5f, 4)));
  renderer_->EndFrame();
  const Image img = Frame();
  EXPECT_TRUE(Near(img.At(kWidth / 2, kHeight / 2), {0, 255, 0})) << "through the hole";
  // 25 px is about 2.2 m on the plane in both axes, clear of the hole and of the red mark.
  EXPECT_TRUE(Near(img.At(kWidth / 2 + 25, kHeight / 2 + 25), {255, 255, 255})) << "the plane over the box";
  // 3 m at 9 m below the camera: 3 / (9 tan 30) * 60 px = 35 px to the right.
  EXPECT_TRUE(Near(img.At(kWidth / 2 + 35, kHeight / 2), {255, 0, 0})) << "the painted mark";

  // The plane's material uses the surface's texture, so it is destroyed while the surface still
  // exists.
  renderer_->DestroyMaterial(plane);
  renderer_->DestroyMaterial(green);
  renderer_->DestroyMesh(planeMesh);
}

TEST_F(GlSmoke, FogAndGradientSky) {
  const MaterialHandle red = renderer_->CreateMaterial(Flat({1, 0, 0, 1}));
  setup.settings.fog = {true, {0.5f, 0.5f, 0.5f}, 1.0f, 3.0f};
  setup.settings.sky.mode = SkyMode::Gradient;
  setup.settings.sky.top = {1, 0, 0};
  setup.settings.sky.bottom = {0, 1, 0};
  renderer_->BeginFrame(setup);
  renderer_->Submit(box_, red, Box({0, 0, 0}, glm::vec3(1.5f)));  // 4.25 m away: past the fog's end
  renderer_->EndFrame();
  const Image img = Frame();
  // Fog runs from 1 m to 3 m, so at 4.25 m nothing of the red is left: 0.5 * 255 rounds to 128.
  EXPECT_TRUE(Near(img.At(kWidth / 2, kHeight / 2), {128, 128, 128}));
  // Row 0 of the image is the top, whereas OpenGL reads rows from the bottom up; a picture left
  // upside down would swap these two colours.
  EXPECT_TRUE(Near(img.At(2, 0), {255, 0, 0}, 4));            // top row
  EXPECT_TRUE(Near(img.At(2, kHeight - 1), {0, 255, 0}, 4));  // bottom row
  renderer_->DestroyMaterial(red);
}

TEST_F(GlSmoke, LeavesDefaultStateForTheUiPass) {
  // A transparent material, so that the frame includes blended drawing before the state is
  // checked.
  const MaterialHandle glass = renderer_->CreateMaterial(Flat({1, 1, 1, 0.5f}, true));
  renderer_->BeginFrame(setup);
  renderer_->Submit(box_, glass, Box({0, 0, 0}, glm::vec3(1)));
  renderer_->EndFrame();
  // Starting values that differ from the expected ones, so a query that writes nothing fails the
  // test.
  GLint program = -1, vao = -1, texture = -1, active = -1;
  GLboolean depthMask = GL_FALSE;
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
  // This reports the binding of the active unit only, which the check for GL_TEXTURE0 pins down.
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
  glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
  glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
  EXPECT_EQ(program, 0);
  EXPECT_EQ(vao, 0);
  EXPECT_EQ(texture, 0);
  EXPECT_EQ(active, GL_TEXTURE0);
  // A depth mask left off would also stop a later glClear from clearing the depth buffer.
  EXPECT_EQ(depthMask, GL_TRUE);
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
  // OpenGL keeps an error until it is read, so this also catches one raised earlier while drawing.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  renderer_->DestroyMaterial(glass);
}

TEST_F(GlSmoke, ScreenshotsTheLastFrameBeforeAndAfterTheSwap) {
  const MaterialHandle red = renderer_->CreateMaterial(Flat({1, 0, 0, 1}));
  const auto draw = [&] {
    renderer_->BeginFrame(setup);
    renderer_->Submit(box_, red, Box({0, 0, 0}, glm::vec3(1.5f)));
    renderer_->EndFrame();
  };
  {
    // Without a kept copy a presented frame cannot be read back: a clear error, not garbage.
    renderer_->SetKeepLastFrame(false);
    draw();
    window_->Swap();
    LogCapture log;
    Image img;
    EXPECT_FALSE(renderer_->ReadLastFrame(img));
    EXPECT_TRUE(log.ContainsSubstring("SetKeepLastFrame"));
  }
  // Set before drawing, so that the frame drawn next is one that is kept.
  renderer_->SetKeepLastFrame(true);
  draw();
  const vl::test::TempDir dir{"vl_render"};
  const std::string before = (dir / "before.png").string(), after = (dir / "after.png").string();
  ASSERT_TRUE(renderer_->SaveScreenshot(before));
  window_->Swap();
  // Nothing is drawn between the two screenshots, so both must show the same frame.
  ASSERT_TRUE(renderer_->SaveScreenshot(after));
  for (const std::string& path : {before, after}) {
    int w = 0, h = 0, n = 0;
    // Asking for 4 channels fixes the stride at 4 bytes a pixel whatever the file holds; n
    // receives the file's own count.
    unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(px, nullptr) << path;
    EXPECT_EQ(w, kWidth);
    EXPECT_EQ(h, kHeight);
    // The centre pixel: (60 * 160 + 80) * 4 = byte 38720.
    const unsigned char* c = px + ((h / 2) * w + w / 2) * 4;
    EXPECT_TRUE(Near({c[0], c[1], c[2], c[3]}, {255, 0, 0})) << path;
    EXPECT_EQ(px[3], 255) << "opaque";
    stbi_image_free(px);
  }
  LogCapture log;
  // The directory "missing" is never created, so the file cannot be opened, and the log must name
  // the path.
  const std::string bad = (dir / "missing" / "shot.png").string();
  EXPECT_FALSE(renderer_->SaveScreenshot(bad));
  EXPECT_TRUE(log.ContainsSubstring(bad));
  // The renderer is shared, so the setting is turned off again for the tests that follow.
  renderer_->SetKeepLastFrame(false);
  renderer_->DestroyMaterial(red);
}

TEST(RenderWindowErrors, AnUnknownVideoDriverFailsWithAClearError) {
  const char* old = std::getenv("SDL_VIDEODRIVER");
  // Copied because setenv may invalidate the string getenv returned.
  const std::string saved = old ? old : "";
  setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  LogCapture log;
  std::string error;
  RenderWindowOptions o;
  o.hidden = true;
  auto w = RenderWindow::Create(o, error);
  // Restored before any check can leave the test. The pointer is only compared with null, which
  // tells a variable that was unset from one that was empty.
  if (old)
    setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
  else
    unsetenv("SDL_VIDEODRIVER");
  if (w) GTEST_SKIP() << "SDL's video was already running in this process";
  EXPECT_NE(error.find("no-such-driver"), std::string::npos) << error;
  EXPECT_TRUE(log.ContainsSubstring("no-such-driver"));
}

}  // namespace
}  // namespace vl
