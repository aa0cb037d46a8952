// The sky handler: disabled parameters leave the sky alone, a named material is installed as a copy, and
// without one the sky the scene has is what it keeps.
#include <gtest/gtest.h>

#include "engine/render/components/render_system.h"
#include "game/flow/skybox_handler.h"
#include "support/engine_fixture.h"

namespace game {
namespace {

using SkyboxHandlerTest = vl::testing::EngineFixture;

TEST_F(SkyboxHandlerTest, InstallsACopyOfANamedMaterialKeepsTheSceneSkyWithoutOneAndIgnoresDisabledOnes) {
  vl::SkySettings& sky = vl::RenderSystem::Ensure(scene()).settings().sky;
  sky.mode = vl::SkyMode::Color;
  sky.color = glm::vec3(0.2f, 0.3f, 0.4f);
  auto& handler = scene().CreateGameObject("Sky").AddComponent<SkyboxHandler>();

  SkyParameters dusk;
  dusk.material = {"Dusk", true, glm::vec4(0.9f, 0.5f, 0.3f, 1.0f), glm::vec4(1.0f, 0.9f, 0.7f, 1.0f)};
  dusk.enabled = false;
  handler.Init(dusk);
  EXPECT_EQ(sky.mode, vl::SkyMode::Color) << "disabled: nothing changes";

  handler.Init(SkyParameters{});  // enabled, no material
  EXPECT_EQ(handler.material().color, glm::vec3(0.2f, 0.3f, 0.4f)) << "the scene's sky is kept";
  EXPECT_EQ(sky.mode, vl::SkyMode::Color);

  dusk.enabled = true;
  handler.Init(dusk);
  EXPECT_EQ(sky.mode, vl::SkyMode::Gradient);
  EXPECT_EQ(sky.top, glm::vec3(0.9f, 0.5f, 0.3f));
  EXPECT_EQ(sky.bottom, glm::vec3(1.0f, 0.9f, 0.7f));
  dusk.material.top = glm::vec4(0.0f);
  EXPECT_EQ(sky.top, glm::vec3(0.9f, 0.5f, 0.3f)) << "a copy: the parameters changed later do not reach it";
}

}  // namespace
}  // namespace game
