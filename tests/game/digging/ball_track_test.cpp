// A piece landing on a sand ball leaves a spot of its colour on the ball's shell, where the ray from the
// piece towards the ball meets the shell on the layer "Bridges"; without that layer or off it, no spot.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/components/mesh_renderer.h"
#include "engine/render/components/paintable_sphere.h"
#include "game/digging/mesh_particles.h"
#include "game/digging/params.h"
#include "game/digging/resources_spheres_manipulator.h"
#include "game/digging/vehicle/paint_manager.h"
#include "shovel_fixture.h"

namespace game::testing {
namespace {

constexpr int kBridges = 8;

class BallTrackTest : public ShovelFixture {
 protected:
  // A ball like the game's: a kinematic root at the ball's size, a shell (sphere, trigger) on `shellLayer`.
  ResourcesSphere& MakeBall(const glm::vec3& at, int shellLayer) {
    scene().BeginConstruction();
    vl::GameObject& root = scene().CreateGameObject("Ball");
    root.transform().SetPosition(at);
    root.transform().SetLocalScale(params->initResSphereScale);
    root.AddComponent<vl::Rigidbody>().isKinematic = true;
    vl::GameObject& model = scene().CreateGameObject("Model", &root.transform());
    model.transform().SetLocalScale(glm::vec3(1.6f));
    model.SetLayer(shellLayer);
    model.AddComponent<vl::MeshRenderer>().mesh = vl::MeshKind::Sphere;
    auto& shell = model.AddComponent<vl::SphereCollider>();
    shell.isTrigger = true;
    shell.radius = 0.5f;
    shellPaint = &model.AddComponent<vl::PaintableSphere>();
    auto& ball = root.AddComponent<ResourcesSphere>();
    ball.modelTrans = &model;
    paintObject = &scene().CreateGameObject("PaintManager");
    auto& paint = paintObject->AddComponent<PaintManager>();
    paint.decalSphereBrush.scale = glm::vec3(1.5f);  // 0.3 m at the game's 0.2
    scene().EndConstruction();
    Step();
    return ball;
  }
  // The shell's texel in the local direction (the built-in sphere's texture mapping).
  glm::u8vec4 ShellAt(const glm::vec3& direction) {
    vl::PaintableSurface& s = *shellPaint->surface();
    const glm::vec3 d = glm::normalize(direction);
    float u = std::atan2(d.x, d.z) / glm::two_pi<float>();
    if (u < 0.0f) u += 1.0f;
    const float v = 1.0f - std::acos(d.y) / glm::pi<float>();
    return s.Pixel(std::min(s.width() - 1, static_cast<int>(u * s.width())),
                   std::min(s.height() - 1, static_cast<int>(v * s.height())));
  }
  vl::PaintableSphere* shellPaint = nullptr;
  vl::GameObject* paintObject = nullptr;
};

TEST_F(BallTrackTest, APieceLeavesItsSpotWhereItStruckTheShellAndOnlyThere) {
  struct Case {
    const char* name;
    bool layerNamed;  // the table names layer 8 "Bridges"
    int shellLayer;
    glm::vec3 ballMovesBy;  // while the piece is in the air (the vehicle drives on)
    glm::vec3 struck;       // the shell's side the spot is on; zero: no spot
  } const cases[] = {
      {"a ball standing still is struck from above", true, kBridges, {0, 0, 0}, {0, 1, 0}},
      {"a ball that rolled on is struck from behind", true, kBridges, {1.5f, 0, 0}, {-1, 0, 0}},
      {"a shell off the layer is not found", true, 0, {0, 0, 0}, {0, 0, 0}},
      {"no layer of that name, no spot", false, kBridges, {0, 0, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vl::PhysicsLayers layers;
    if (c.layerNamed) layers.SetLayerName(kBridges, "Bridges");
    vl::PhysicsSystem::Of(scene()).SetLayers(layers);
    const glm::vec3 at(0.0f, 1.0f, 0.0f);
    ResourcesSphere& ball = MakeBall(at, c.shellLayer);
    MeshParticles& piece = MakePiece(at + glm::vec3(0.0f, 2.0f, 0.5f), ResourceType::CYAN);
    const glm::vec4 colour = piece.targetColor;
    ball.SendMeshParticles(piece);
    ball.transform().SetPosition(at + c.ballMovesBy);
    Step(30);  // the longest jump takes 0.5 s

    EXPECT_EQ(ball.allElementsCount, 1) << "the piece joins the ball either way";
    const glm::u8vec4 spot(glm::round(glm::vec4(colour) * 255.0f));
    if (c.struck == glm::vec3(0.0f)) {
      EXPECT_EQ(shellPaint->paintedTexels(), 0);
    } else {
      EXPECT_GT(shellPaint->paintedTexels(), 0);
      EXPECT_EQ(ShellAt(c.struck), spot) << "the spot where the piece struck";
      EXPECT_EQ(ShellAt(-c.struck), glm::u8vec4(255)) << "the far side stays clean";
    }
    scene().Destroy(ball.gameObject());
    scene().Destroy(*paintObject);
    Step();
  }
}

}  // namespace
}  // namespace game::testing
