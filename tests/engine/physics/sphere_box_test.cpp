// Spheres against boxes: the closed-form contact, and spheres resting on and pushed by boxes in a world.
#include <gtest/gtest.h>

#include "engine/physics/sphere_box_algorithm.h"
#include "world_helpers.h"

namespace vl {
namespace {

using namespace vl::testing;
using physics_detail::ClosestSphereBoxContact;

struct ContactCase {
  const char* name;
  btVector3 centre;
  btVector3 normal;      // expected, from the box towards the sphere
  btVector3 pointOnBox;  // expected
  float distance;        // expected, from the centre; negative inside
};

// A 2 x 1 x 4 box (half extents 1, 0.5, 2) at (10, 0, 0), turned 90 degrees about y: its local x runs along
// world -z and its local z along world x.
TEST(SphereBoxContact, IsTheClosestPointOrTheNearestFaceFromInside) {
  const btTransform box(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI), btVector3(10, 0, 0));
  const btVector3 half(1, 0.5f, 2);
  const ContactCase cases[] = {
      {"above the top face", {10, 2, 0}, {0, 1, 0}, {10, 0.5f, 0}, 1.5f},
      {"beside the long side (local z)", {13, 0, 0}, {1, 0, 0}, {12, 0, 0}, 1.0f},
      {"beside the short side (local x)", {10, 0, -3}, {0, 0, -1}, {10, 0, -1}, 2.0f},
      {"off an edge", {13, 1.5f, 0}, {0.70710678f, 0.70710678f, 0}, {12, 0.5f, 0}, 1.41421356f},
      {"inside, nearest the top", {10, 0.4f, 0}, {0, 1, 0}, {10, 0.5f, 0}, -0.1f},
      {"inside, nearest a long side", {11.9f, 0, 0}, {1, 0, 0}, {12, 0, 0}, -0.1f},
      {"on the bottom face", {10, -0.5f, 0}, {0, -1, 0}, {10, -0.5f, 0}, 0.0f},
  };
  for (const ContactCase& c : cases) {
    const auto got = ClosestSphereBoxContact(c.centre, box, half);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(got.normal[i], c.normal[i], 1e-5f) << c.name;
      EXPECT_NEAR(got.pointOnBox[i], c.pointOnBox[i], 1e-5f) << c.name;
    }
    EXPECT_NEAR(got.distance, c.distance, 1e-5f) << c.name;
  }
}

// Both orders of the pair reach the algorithm (the dynamic side is the sphere in one, the box in the other).
TEST(SphereBoxWorld, SpheresRestOnBoxesAndBoxesOnSpheres) {
  PhysicsWorld w;
  AddGround(w);
  const Made ball = AddBody(w, BodyType::Dynamic, ShapeDesc::Sphere(0.25f), At({0, 2, 0}));
  const Made tilted = AddStatic(w, ShapeDesc::Box({2, 0.2f, 2}), At({5, 1, 0}, AxisAngle(10, {0, 0, 1})));
  const Made rolling = AddBody(w, BodyType::Dynamic, ShapeDesc::Sphere(0.25f), At({5, 2, 0}));
  const Made anchor = AddStatic(w, ShapeDesc::Sphere(0.5f), At({-5, 0.5f, 0}));
  const Made crate = AddBody(w, BodyType::Dynamic, ShapeDesc::Box({0.4f, 0.4f, 0.4f}), At({-5, 2, 0}));
  (void)tilted;
  (void)anchor;
  for (int i = 0; i < 60; ++i) w.Step(kDt);
  EXPECT_NEAR(w.GetPose(ball.body).position.y, 0.25f, 0.01f) << "a ball rests on the ground's top face";
  EXPECT_NEAR(w.GetPose(crate.body).position.y, 1.2f, 0.02f) << "a crate rests on top of the static ball";
  EXPECT_LT(w.GetPose(rolling.body).position.x, 5.0f) << "a ball on a slope rolls down it";
  EXPECT_GT(w.GetPose(rolling.body).position.y, 0.2f) << "and does not sink through";
}

TEST(SphereBoxWorld, AMovingKinematicBoxPushesASphereAlong) {
  PhysicsWorld w;
  AddGround(w);
  const Made ball = AddBody(w, BodyType::Dynamic, ShapeDesc::Sphere(0.25f), At({0, 0.25f, 0}));
  const Made blade = AddBody(w, BodyType::Kinematic, ShapeDesc::Box({0.2f, 1, 2}), At({-1, 0.5f, 0}));
  for (int i = 1; i <= 100; ++i) {
    w.SetKinematicTarget(blade.body, At({-1 + 0.03f * static_cast<float>(i), 0.5f, 0}));
    w.Step(kDt);
  }
  const float bladeFront = -1 + 3.0f + 0.1f;
  EXPECT_GE(w.GetPose(ball.body).position.x, bladeFront + 0.2f) << "the ball stays in front of the blade";
}

}  // namespace
}  // namespace vl
