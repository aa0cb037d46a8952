// The vehicle stays out of static geometry (walls, rocks, booths) while loose pieces, breakable props and
// the ground do not stop it.
#include "game/digging/vehicle/vehicle_obstacles.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <string>

#include "../shovel_fixture.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/queries.h"
#include "engine/physics/rigidbody.h"

namespace game::testing {
namespace {

// Slide is checked as plain arithmetic, with no scene or physics behind it. The last two arguments
// are the step length, 0.02 s, and the top speed at which an overlap may be pushed out, 6 m/s.
TEST(VehicleObstaclesSlide, TakesAwayOnlyThePartHeadingIntoTheObstacle) {
  const glm::vec3 normal(0.0f, 0.0f, -1.0f);  // the obstacle lies ahead on +Z
  struct Case {
    const char* name;
    glm::vec3 velocity;
    float penetration;
    glm::vec3 expected;
  };
  // The normal points back at the vehicle, so the +Z part of a velocity is the part that goes: (3,
  // 0, 4) keeps its 3 along X. An overlap becomes a speed along the normal by dividing by the
  // step: 0.02 / 0.02 = 1 m/s, while 0.5 / 0.02 = 25 m/s is held to 6.
  const Case cases[] = {
      {"head-on stops", {0, 0, 5}, 0.0f, {0, 0, 0}},
      {"slanting slides along", {3, 0, 4}, 0.0f, {3, 0, 0}},
      {"driving away is untouched", {0, 0, -5}, 0.0f, {0, 0, -5}},
      {"an overlap pushes out, capped", {0, 0, 0}, 0.5f, {0, 0, -6}},
      {"a small overlap leaves within the step", {0, 0, 0}, 0.02f, {0, 0, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const glm::vec3 v = VehicleObstacles::Slide(c.velocity, normal, c.penetration, 0.02f, 6.0f);
    EXPECT_NEAR(v.x, c.expected.x, 1e-4f);
    EXPECT_NEAR(v.z, c.expected.z, 1e-4f);
  }
}

class VehicleObstaclesTest : public ShovelFixture {
 protected:
  // The vehicle at the origin facing +Z, with the shipped outline: spheres of 1.15 m at -1, 0.4 and 1.8 m.
  VehicleObstacles& MakeVehicle() {
    scene().BeginConstruction();
    vl::GameObject& vehicle = scene().CreateGameObject("Vehicle");
    auto& obstacles = vehicle.AddComponent<VehicleObstacles>();
    scene().EndConstruction();
    return obstacles;
  }
  // Something 2.4 m ahead of the vehicle's front probe, reaching into it.
  vl::GameObject& MakeThingAhead(const std::string& kind) {
    scene().BeginConstruction();
    vl::GameObject& thing = scene().CreateGameObject(kind);
    thing.transform().SetPosition(glm::vec3(0.0f, kind == "low step" ? -0.4f : 1.0f, 3.4f));
    auto& box = thing.AddComponent<vl::BoxCollider>();
    // The box is 1 m deep around z = 3.4, so its near face is at 2.9, while the front sphere
    // reaches 1.8 + 1.15 = 2.95. The low step has its top at -0.4 + 0.3 = -0.1, below the
    // vehicle's origin.
    box.size = glm::vec3(4.0f, kind == "low step" ? 0.6f : 2.0f, 1.0f);
    if (kind == "breakable prop") box.isTrigger = true;
    if (kind == "loose piece") {
      auto& body = thing.AddComponent<vl::Rigidbody>();
      // Without gravity the piece is still in front of the vehicle when the filter runs after the
      // step.
      body.useGravity = false;
    }
    scene().EndConstruction();
    return thing;
  }
};

TEST_F(VehicleObstaclesTest, StaticSolidsStopTheVehicleWhilePiecesPropsAndTheGroundDoNot) {
  struct Case {
    const char* kind;
    bool stops;
  };
  for (const Case c : {Case{"wall", true}, Case{"breakable prop", false}, Case{"loose piece", false},
                       Case{"low step", false}}) {
    SCOPED_TRACE(c.kind);
    VehicleObstacles& vehicle = MakeVehicle();
    vl::GameObject& thing = MakeThingAhead(c.kind);
    Step();
    vl::Physics::SyncTransforms();
    const glm::vec3 v = vehicle.Filter(glm::vec3(1.0f, 0.0f, 6.0f), 0.02f);
    if (c.stops) {
      // The box already overlaps the front sphere, so the result may be a push backwards and not
      // exactly zero.
      EXPECT_LE(v.z, 0.0f) << "nothing of the drive into the wall is left";
      EXPECT_NEAR(v.x, 1.0f, 1e-4f) << "the vehicle slides along it";
      EXPECT_GT(vehicle.contactsLastStep(), 0);
    } else {
      EXPECT_EQ(v, glm::vec3(1.0f, 0.0f, 6.0f));
    }
    // Both objects must be gone before the next case, or the old wall would stop the vehicle in
    // front of a piece that should let it through.
    scene().Destroy(thing);
    scene().Destroy(vehicle.gameObject());
    Step();
  }
}

// No turn is simulated: the vehicle stands still with its side already in the wall. The wall's
// near face is at x = 1.5 - 0.5 = 1.0 and the spheres reach 1.15, an overlap of 0.15 m. The wall
// runs from z = -4 to 4, past the outline at both ends, so the push has no Z part.
TEST_F(VehicleObstaclesTest, ATurnThatSwingsTheShovelIntoAWallIsPushedBackOut) {
  VehicleObstacles& vehicle = MakeVehicle();
  scene().BeginConstruction();
  vl::GameObject& wall = scene().CreateGameObject("Wall");
  wall.transform().SetPosition(glm::vec3(1.5f, 1.0f, 0.0f));
  wall.AddComponent<vl::BoxCollider>().size = glm::vec3(1.0f, 2.0f, 8.0f);
  scene().EndConstruction();
  Step();
  vl::Physics::SyncTransforms();
  const glm::vec3 v = vehicle.Filter(glm::vec3(0.0f), 0.02f);
  EXPECT_LT(v.x, 0.0f) << "standing in the wall's reach, the vehicle is moved away from it";
  EXPECT_NEAR(v.z, 0.0f, 1e-3f);
}

}  // namespace
}  // namespace game::testing
