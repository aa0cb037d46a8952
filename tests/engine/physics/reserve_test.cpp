// Room reserved while a level loads: bodies and colliders made later (a building switched on in play) take
// the slots and Bullet objects made ahead, or left by destroyed ones, rebuilt in place; they must behave
// exactly as new ones.
#include <gtest/gtest.h>

#include "engine/core/alloc_counter.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "support/engine_fixture.h"
#include "tests/engine/physics/world_helpers.h"

namespace vl::testing {
namespace {

TEST(WorldReserve, BodiesAndCollidersMadeIntoReservedRoomDoNotAllocate) {
  if (!AllocationCountingAvailable()) GTEST_SKIP() << "built without allocation counting";
  PhysicsWorld w;
  AddGround(w);
  w.Step(kDt);
  w.Reserve(3, 2, 1);

  const uint64_t before = ThreadAllocationCount();
  const Made shed = AddStatic(w, ShapeDesc::Box({2, 2, 2}), At({0, 1, 0}));
  const Made gate = AddStatic(w, ShapeDesc::Box({1, 3, 1}), At({6, 1.5f, 0}), true);
  const Made ball = AddBody(w, BodyType::Dynamic, ShapeDesc::Sphere(0.5f), At({-6, 3, 0}));
  EXPECT_EQ(ThreadAllocationCount() - before, 0u);
  EXPECT_TRUE(w.IsValid(shed.body) && w.IsValid(gate.body) && w.IsValid(ball.body));

  // Destroyed and made again: the kept objects come back, as far as the room reserved goes.
  w.DestroyBody(shed.body);
  w.DestroyBody(ball.body);
  const uint64_t again = ThreadAllocationCount();
  AddStatic(w, ShapeDesc::Box({4, 4, 4}), At({0, 2, 0}));
  AddBody(w, BodyType::Dynamic, ShapeDesc::Sphere(0.5f), At({-6, 3, 0}));
  EXPECT_EQ(ThreadAllocationCount() - again, 0u);
}

// A kept box or sphere is rebuilt at the new size, and a kept rigid body holds nothing of its last life.
TEST(WorldReserve, ARebuiltBodyBehavesAsANewOne) {
  PhysicsWorld w;
  AddGround(w);
  w.Reserve(2, 1, 1);
  const Made small = AddStatic(w, ShapeDesc::Box({1, 1, 1}), At({0, 0.5f, 0}));
  Made falling = AddBody(w, BodyType::Dynamic, ShapeDesc::Sphere(0.25f), At({-6, 5, 0}));
  w.SetLinearVelocity(falling.body, glm::vec3(3, 0, 0));
  for (int i = 0; i < 10; ++i) w.Step(kDt);
  w.DestroyBody(small.body);
  w.DestroyBody(falling.body);

  AddStatic(w, ShapeDesc::Box({4, 4, 4}), At({0, 2, 0}));
  falling = AddBody(w, BodyType::Dynamic, ShapeDesc::Sphere(0.5f), At({-6, 3, 0}));
  w.Step(kDt);
  RayHit hit;
  ASSERT_TRUE(w.Raycast({0, 10, 0}, {0, -1, 0}, 20.0f, hit));
  EXPECT_NEAR(hit.point.y, 4.0f, 1e-3f) << "the box has its new size";
  ASSERT_TRUE(w.Raycast({-6, 10, 0}, {0, -1, 0}, 20.0f, hit));
  EXPECT_EQ(hit.body, falling.body);
  EXPECT_NEAR(w.GetLinearVelocity(falling.body).x, 0.0f, 1e-6f) << "no velocity left from the last body";
  for (int i = 0; i < 200; ++i) w.Step(kDt);
  EXPECT_NEAR(w.GetPose(falling.body).position.y, 0.5f, 0.02f) << "rests on the ground at its radius";
  EXPECT_NEAR(w.GetPose(falling.body).position.x, -6.0f, 0.02f);
}

}  // namespace
}  // namespace vl::testing

namespace vl::testing {
namespace {

struct SwitchedOff : EngineFixture {
  ~SwitchedOff() override { engine.scenes().UnloadAll(); }
};

// A building under a level, switched off while the level loads and switched on in play: its colliders are
// counted, and switching it on costs the physics no allocation.
TEST_F(SwitchedOff, CollidersSwitchedOnInPlayFindTheirRoomMade) {
  GameObject& level = scene().CreateGameObject("Level");
  GameObject& building = scene().CreateGameObject("Building", &level.transform());
  building.AddComponent<BoxCollider>().size = glm::vec3(2.0f);
  GameObject& door = scene().CreateGameObject("Door", &building.transform());
  door.AddComponent<SphereCollider>().isTrigger = true;
  building.SetActive(false);
  scene().CreateGameObject("Ground", &level.transform()).AddComponent<BoxCollider>();  // on: not counted
  Step();
  PhysicsSystem& physics = PhysicsSystem::Of(scene());
  EXPECT_EQ(physics.ReserveForSwitchedOff(level), 2);
  if (!AllocationCountingAvailable()) return;
  const uint64_t before = ThreadAllocationCount();
  building.SetActive(true);
  EXPECT_EQ(ThreadAllocationCount() - before, 0u);
  EXPECT_EQ(physics.colliderCount(), 3u);
}

}  // namespace
}  // namespace vl::testing
