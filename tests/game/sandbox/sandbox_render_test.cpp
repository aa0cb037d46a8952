// The sandbox level drawn by the OpenGL backend (SDL's offscreen driver when there is no display): what the
// frame shows where the camera sees the zone, the vehicle and the tracks. Skipped, with the reason, when no
// GL 3.3 context can be created. With VL_SANDBOX_SCREENSHOTS set to a folder, the frames are also written
// there as sandbox_zone.png (the vehicle inside the zone) and sandbox.png (after the drive into the pile).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/render/components/camera.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/render_window.h"
#include "game/sandbox/trigger_tint.h"
#include "sandbox_fixture.h"

namespace game::testing {
namespace {

constexpr int kWidth = 640, kHeight = 360;

class SandboxRender : public SandboxLevel {
 protected:
  void SetUp() override {
    vl::RenderWindowOptions o;
    o.title = "sandbox";
    o.width = kWidth;
    o.height = kHeight;
    o.hidden = true;
    o.vsync = false;
    std::string error;
    window = vl::RenderWindow::Create(o, error);
    if (window) gl = vl::GlRenderer::Create(*window, error);
    if (!gl) GTEST_SKIP() << "no OpenGL 3.3 context could be created: " << error;
    Load(*gl);
  }
  ~SandboxRender() override { engine.scenes().UnloadAll(); }  // the level frees its GL resources first

  // The frame as drawn, read back before any swap; written to the screenshot folder when one is given.
  vl::Image Frame(const char* fileName) {
    vl::Image image;
    EXPECT_TRUE(gl->ReadLastFrame(image));
    if (const char* dir = std::getenv("VL_SANDBOX_SCREENSHOTS")) {
      EXPECT_TRUE(gl->SaveScreenshot(std::string(dir) + "/" + fileName));
    }
    return image;
  }
  // The pixel where the main camera sees a world point.
  glm::u8vec4 PixelAt(const vl::Image& image, glm::vec3 world) {
    const glm::vec3 p = vl::Camera::Main(scene())->WorldToScreenPoint(world, {image.width, image.height});
    EXPECT_GT(p.z, 0.0f);
    const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
    EXPECT_TRUE(x >= 0 && y >= 0 && x < image.width && y < image.height) << "off screen: " << x << ", " << y;
    return image.At(glm::clamp(x, 0, image.width - 1), glm::clamp(y, 0, image.height - 1));
  }
  static int Sum(glm::u8vec4 c) { return c.r + c.g + c.b; }

  std::unique_ptr<vl::RenderWindow> window;
  std::unique_ptr<vl::GlRenderer> gl;
};

TEST_F(SandboxRender, TheFrameShowsTheZoneLightingUpTheVehicleAndItsTracks) {
  const glm::vec3 zoneAt = zone->transform().position();
  const glm::vec3 start = VehiclePosition();
  // A corner of the glowing box on the camera's side, clear of the vehicle passing through its middle.
  const glm::vec3 glowCorner = zoneAt + glm::vec3(1.3f, 1.0f, -1.0f);

  script.SetAxes(0, 1);
  Step(4);
  const glm::u8vec4 idle = PixelAt(Frame("sandbox_start.png"), glowCorner);
  Step(41);  // the vehicle is in the middle of the zone
  ASSERT_TRUE(tint->occupied());
  const vl::Image inside = Frame("sandbox_zone.png");
  const glm::u8vec4 lit = PixelAt(inside, glowCorner);
  EXPECT_GT(lit.r, idle.r + 30) << "the zone turns from blue to amber";
  EXPECT_GT(idle.b, lit.b + 40);

  // The vehicle's right flank (the side the camera is on) is red; the tread marks behind it are darker than
  // the sand between them.
  const glm::u8vec4 body = PixelAt(inside, VehiclePosition() + glm::vec3(0.81f, 0.0f, 0.5f));
  EXPECT_GT(body.r, body.g + 30);
  EXPECT_GT(body.r, body.b + 30);
  const float behind = start.z + 1.0f;
  const glm::u8vec4 track = PixelAt(inside, {start.x + 0.6f, 0.0f, behind});
  const glm::u8vec4 between = PixelAt(inside, {start.x, 0.0f, behind});
  EXPECT_LT(Sum(track) + 90, Sum(between));

  Step(105);  // on through the pile
  Frame("sandbox.png");
  EXPECT_EQ(gl->stats().skippedDraws, 0u);
}

}  // namespace
}  // namespace game::testing
