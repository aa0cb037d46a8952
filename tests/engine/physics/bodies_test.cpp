// Bodies: gravity, forces, velocities, freezing, centre of mass, kinematic moves, handles and bad input.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "engine/core/log.h"
#include "tests/engine/physics/world_helpers.h"

namespace vl::testing {
namespace {

// Drives a PhysicsWorld through its public calls and checks the poses, velocities, sleep state,
// handles and log lines that come back. Most tests build their own world, add bodies with the
// shared helpers, step by the fixed kDt and compare the result with a value worked out by hand.
// Forces and kinematic targets show their effect only after the next Step, while poses, velocities
// and freezes can be read back at once, so the order of set, step and read matters. The tests on
// bad input feed in the two constants below and expect the old state to stand, with one log line
// for repeated mistakes.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

TEST(Bodies, FallUnderGravityOnlyWhenItIsOn) {
  PhysicsWorld w;
  const Made falling = AddBody(w, BodyType::Dynamic, ShapeDesc::Sphere(0.5f), At({0, 10, 0}));
  const Made floating = AddBody(w, BodyType::Dynamic, ShapeDesc::Sphere(0.5f), At({5, 10, 0}));
  w.SetUseGravity(floating.body, false);
  for (int i = 0; i < 50; ++i) w.Step(kDt);
  // Semi-implicit Euler over 50 steps of 0.02 s: v = -g t, y = y0 - g dt^2 n (n + 1) / 2.
  EXPECT_NEAR(w.GetLinearVelocity(falling.body).y, -9.81f, 1e-3f);
  // The drop is 9.81 * 0.0004 * 1275 = 5.003 m, so y ends near 4.997. The exact parabola gives
  // 4.905 m and explicit Euler 4.807 m, both far outside the tolerance, so this pins down the
  // integration order.
  EXPECT_NEAR(w.GetPose(falling.body).position.y, 10 - 9.81f * kDt * kDt * 50 * 51 / 2, 1e-3f);
  EXPECT_EQ(w.GetPose(floating.body).position, glm::vec3(5, 10, 0));
  EXPECT_EQ(w.GetLinearVelocity(floating.body), glm::vec3(0));

  w.SetUseGravity(floating.body, true);
  w.SetUseGravity(falling.body, false);
  // Taken before the step and compared exactly afterwards, so even slight linear damping would
  // fail the test.
  const glm::vec3 v = w.GetLinearVelocity(falling.body);
  w.Step(kDt);
  EXPECT_LT(w.GetLinearVelocity(floating.body).y, 0.0f);
  EXPECT_EQ(w.GetLinearVelocity(falling.body), v) << "without gravity it keeps its velocity";
}

TEST(Bodies, ComeToRestOnTheGroundAndSleep) {
  PhysicsWorld w;
  AddGround(w);
  const Made box = AddBody(w, BodyType::Dynamic, ShapeDesc::Box({1, 1, 1}), At({0, 3, 0}));
  // 300 steps are 6 s. The 2.5 m fall takes about 0.7 s, which leaves over 5 s to settle and fall
  // asleep.
  for (int i = 0; i < 300; ++i) w.Step(kDt);
  EXPECT_NEAR(w.GetPose(box.body).position.y, 0.5f, 0.01f);
  EXPECT_TRUE(w.IsSleeping(box.body));
  EXPECT_TRUE(w.movedBodies().empty());
  // This has to come before the force below, which wakes the box and would hide whether the zero
  // velocity did.
  w.SetLinearVelocity(box.body, {0, 0, 0});
  EXPECT_TRUE(w.IsSleeping(box.body)) << "a zero velocity does not wake a sleeping body";
  // 1 N is far below the weight of the box, so the force wakes it without lifting it.
  w.AddForce(box.body, {0, 1, 0});
  EXPECT_FALSE(w.IsSleeping(box.body));
}

TEST(Bodies, ForceModesChangeVelocityByTheirOwnRule) {
  struct Case {
    ForceMode mode;
    float dv;  // for 10 units on a 2 kg body over one 0.02 s step
  } cases[] = {
      {ForceMode::Force, 10 * kDt / 2},
      {ForceMode::Acceleration, 10 * kDt},
      {ForceMode::Impulse, 10.0f / 2},
      {ForceMode::VelocityChange, 10.0f},
  };
  for (const Case& c : cases) {
    // A fresh world for each mode keeps velocity from one case out of the next, and zero gravity
    // leaves the force as the only cause of motion.
    PhysicsWorld w({0, 0, 0});
    const Made m = AddBody(w, BodyType::Dynamic, ShapeDesc::Sphere(0.5f), At({0, 0, 0}));
    // With a mass of 1 the modes that divide by mass would look like those that don't. At 2 kg the
    // four results differ: 0.1, 0.2, 5 and 10 m/s.
    w.SetMass(m.body, 2);
    w.AddForce(m.body, {10, 0, 0}, c.mode);
    w.Step(kDt);
    EXPECT_NEAR(w.GetLinearVelocity(m.body).x, c.dv, 1e-5f) << static_cast<int>(c.mode);
    // No force is added before this step. One that was kept would double the first case from 0.1
    // to 0.2 m/s.
    w.Step(kDt);
    EXPECT_NEAR(w.GetLinearVelocity(m.body).x, c.dv, 1e-5f) << "a force lasts one step only";
    EXPECT_NEAR(w.GetAngularVelocity(m.body).y, 0, 1e-6f);
  }
}

TEST(Bodies, ForceOffTheCentreOfMassAlsoTurns) {
  PhysicsWorld w({0, 0, 0});
  const Made m = AddBody(w, BodyType::Dynamic, ShapeDesc::Box({1, 1, 1}), At({0, 0, 0}));
  w.AddForceAtPosition(m.body, {0, 0, 10}, {0.5f, 0, 0}, ForceMode::Impulse);
  w.Step(kDt);
  EXPECT_NEAR(w.GetLinearVelocity(m.body).z, 10, 1e-4f);
  // torque = r x J = (0.5, 0, 0) x (0, 0, 10) = (0, -5, 0); box inertia m(1 + 1) / 12 = 1/6.
  EXPECT_NEAR(w.GetAngularVelocity(m.body).y, -5 * 6 * std::pow(0.95f, kDt), 1e-3f);
}

TEST(Bodies, FrozenRotationAxesNeverTurn) {
  PhysicsWorld w({0, 0, 0});
  BodyDef bd;
  bd.freezeRotation = {true, false, true};
  const BodyHandle b = w.CreateBody(bd);
  ColliderDef cd;
  cd.shape = ShapeDesc::Box({1, 2, 3});
  w.CreateCollider(b, cd);
  // VelocityChange ignores the unequal inertia of the box, so the free y axis gets its full 4
  // rad/s while the x and z parts must be dropped.
  w.AddTorque(b, {3, 4, 5}, ForceMode::VelocityChange);
  for (int i = 0; i < 20; ++i) w.Step(kDt);
  const glm::vec3 av = w.GetAngularVelocity(b);
  EXPECT_EQ(av.x, 0.0f);
  EXPECT_EQ(av.z, 0.0f);
  // 20 steps are 0.4 s, so damping leaves 4 * 0.95^0.4, about 3.92 rad/s.
  EXPECT_NEAR(av.y, 4 * std::pow(0.95f, 20 * kDt), 1e-3f);
  const glm::quat r = w.GetPose(b).rotation;
  // A turn purely about y has zero x and z in its quaternion, so a leak into a frozen axis would
  // show here even if the velocity read zero.
  EXPECT_NEAR(r.x, 0, 1e-6f);
  EXPECT_NEAR(r.z, 0, 1e-6f);

  w.SetFreezeRotation(b, {true, true, true});
  // Read without a step in between: freezing an axis must clear the spin it already has, not just
  // block later changes.
  EXPECT_EQ(w.GetAngularVelocity(b), glm::vec3(0));
  const glm::quat before = w.GetPose(b).rotation;
  w.AddTorque(b, {1, 1, 1}, ForceMode::Impulse);
  for (int i = 0; i < 20; ++i) w.Step(kDt);
  // The absolute value is needed because q and -q are the same rotation. A result of 1 means the
  // orientation has not changed.
  EXPECT_NEAR(std::abs(glm::dot(w.GetPose(b).rotation, before)), 1.0f, 1e-6f);
}

TEST(Bodies, FrozenPositionAxesIgnoreGravityAndVelocity) {
  PhysicsWorld w;
  const Made m = AddBody(w, BodyType::Dynamic, ShapeDesc::Sphere(0.5f), At({0, 5, 0}));
  w.SetFreezePosition(m.body, {false, true, false});
  // The 7 lies on the frozen axis and must have no effect, while the 1 along x must still carry
  // the body 10 * 0.02 = 0.2 m.
  w.SetLinearVelocity(m.body, {1, 7, 0});
  for (int i = 0; i < 10; ++i) w.Step(kDt);
  EXPECT_EQ(w.GetPose(m.body).position.y, 5.0f);
  EXPECT_NEAR(w.GetPose(m.body).position.x, 10 * kDt, 1e-5f);
}

TEST(Bodies, CentreOfMassFollowsTheCollidersUnlessSet) {
  PhysicsWorld w;
  const BodyHandle b = w.CreateBody({});
  ColliderDef big, small;
  big.shape = ShapeDesc::Box({2, 2, 2});    // volume 8 at x = 0
  small.shape = ShapeDesc::Box({1, 1, 2});  // volume 2 at x = 5
  small.local = At({5, 0, 0});
  w.CreateCollider(b, big);
  w.CreateCollider(b, small);
  // The centre is weighted by volume: (8 * 0 + 2 * 5) / 10 = 1 along x.
  ExpectVec(w.GetCenterOfMass(b), {1, 0, 0}, 1e-5f);
  // A quarter turn about y takes +x to -z, so the local centre (1, 0, 0) lies at (0, 0, -1) in the
  // world.
  w.SetPose(b, At({0, 0, 0}, AxisAngle(90, {0, 1, 0})));
  ExpectVec(w.GetWorldCenterOfMass(b), {0, 0, -1}, 1e-5f);
  ExpectVec(w.GetPose(b).position, {0, 0, 0}, 1e-5f, "the pose stays the body origin");

  w.SetCenterOfMass(b, glm::vec3(0, -1, 0));
  ExpectVec(w.GetCenterOfMass(b), {0, -1, 0}, 0);
  ExpectVec(w.GetPose(b).position, {0, 0, 0}, 1e-5f);
  // A low centre of mass: pushed sideways at the origin, the body turns about it.
  w.SetUseGravity(b, false);
  // The point is read in world space because the pose is still turned by 90 degrees. The lever arm
  // is zero there, so the impulse gives no torque.
  w.AddForceAtPosition(b, {0, 0, 1}, w.GetWorldCenterOfMass(b), ForceMode::Impulse);
  w.Step(kDt);
  ExpectVec(w.GetAngularVelocity(b), {0, 0, 0}, 1e-5f, "a push at the centre of mass does not turn");
}

TEST(Bodies, KinematicBodiesMoveToTheirTargetAndPushDynamicOnes) {
  PhysicsWorld w;
  AddGround(w);
  const Made pusher = AddBody(w, BodyType::Kinematic, ShapeDesc::Box({1, 1, 1}), At({-3, 0.5f, 0}));
  const Made ball = AddBody(w, BodyType::Dynamic, ShapeDesc::Sphere(0.5f), At({0, 0.5f, 0}));
  for (int i = 0; i < 20; ++i) w.Step(kDt);  // settle
  ASSERT_NEAR(w.GetPose(ball.body).position.x, 0, 1e-3f);

  for (int i = 1; i <= 100; ++i) {
    // A target only takes effect in the next Step, so the check below still expects the place of
    // target i - 1, which is -3 when i is 1.
    w.SetKinematicTarget(pusher.body, At({-3 + 0.05f * i, 0.5f, 0}));
    EXPECT_NEAR(w.GetPose(pusher.body).position.x, -3 + 0.05f * (i - 1), 1e-5f) << "not before the step";
    w.Step(kDt);
    ASSERT_NEAR(w.GetPose(pusher.body).position.x, -3 + 0.05f * i, 1e-5f);
  }
  // The reported velocity comes from the motion towards the target: 0.05 m in 0.02 s is 2.5 m/s.
  EXPECT_NEAR(w.GetLinearVelocity(pusher.body).x, 0.05f / kDt, 1e-3f);
  EXPECT_GT(w.GetPose(ball.body).position.x, 2.0f - 0.05f) << "the ball is pushed ahead of the box";

  // Had this jump from 2 to 10 counted as motion, the velocity would read 8 / 0.02 = 400 m/s.
  w.SetPose(pusher.body, At({10, 0.5f, 0}));
  w.Step(kDt);
  EXPECT_EQ(w.GetLinearVelocity(pusher.body), glm::vec3(0)) << "a teleport carries no velocity";
  w.SetLinearVelocity(pusher.body, {3, 0, 0});
  w.AddForce(pusher.body, {100, 0, 0});
  w.Step(kDt);
  EXPECT_NEAR(w.GetPose(pusher.body).position.x, 10, 1e-5f)
      << "velocity and force do not move a kinematic body";
}

TEST(Bodies, ChangingTheBodyTypeKeepsThePose) {
  PhysicsWorld w({0, 0, 0});
  const Made m =
      AddBody(w, BodyType::Kinematic, ShapeDesc::Box({1, 1, 1}), At({1, 2, 3}, AxisAngle(30, {0, 1, 0})));
  w.Step(kDt);
  w.SetBodyType(m.body, BodyType::Dynamic);
  w.SetLinearVelocity(m.body, {1, 0, 0});
  w.Step(kDt);
  // One step at 1 m/s adds 0.02 m, which shows that the former kinematic body now obeys its
  // velocity.
  EXPECT_NEAR(w.GetPose(m.body).position.x, 1 + kDt, 1e-5f);
  // The body still has 1 m/s here. Turning kinematic must drop it, or the next step would carry it
  // past 1.02.
  w.SetBodyType(m.body, BodyType::Kinematic);
  w.Step(kDt);
  EXPECT_EQ(w.GetLinearVelocity(m.body), glm::vec3(0));
  EXPECT_NEAR(w.GetPose(m.body).position.x, 1 + kDt, 1e-5f);
  EXPECT_NEAR(std::abs(glm::dot(w.GetPose(m.body).rotation, AxisAngle(30, {0, 1, 0}))), 1.0f, 1e-5f);
}

TEST(Bodies, StaleHandlesAreDetectedAndDoNothing) {
  PhysicsWorld w({0, 0, 0});
  const Made old = AddBody(w, BodyType::Dynamic, ShapeDesc::Sphere(1), At({1, 0, 0}));
  w.DestroyBody(old.body);
  EXPECT_FALSE(w.IsValid(old.body));
  EXPECT_FALSE(w.IsValid(old.collider)) << "a body's colliders go with it";
  const Made fresh = AddBody(w, BodyType::Dynamic, ShapeDesc::Sphere(1), At({7, 0, 0}));
  // The calls below prove something only if the old handle points at the slot of the new body, so
  // the test stops here if the slot was not reused.
  ASSERT_EQ(fresh.body.index, old.body.index) << "the slot is reused";
  EXPECT_NE(fresh.body, old.body);

  w.SetPose(old.body, At({100, 0, 0}));
  w.SetLinearVelocity(old.body, {5, 0, 0});
  w.DestroyBody(old.body);
  w.SetColliderEnabled(old.collider, false);
  EXPECT_EQ(w.CreateCollider(old.body, {}), ColliderHandle{});
  EXPECT_TRUE(w.IsValid(fresh.body));
  EXPECT_TRUE(w.IsColliderEnabled(fresh.collider));
  EXPECT_EQ(w.GetPose(fresh.body).position, glm::vec3(7, 0, 0));
  EXPECT_EQ(w.GetLinearVelocity(fresh.body), glm::vec3(0));
  // A read through a stale handle gives the zero position, neither the 7 of the new body nor the
  // 100 passed in above.
  EXPECT_EQ(w.GetPose(old.body).position, glm::vec3(0));
  EXPECT_FALSE(w.IsValid(BodyHandle{}));
  // Destroying through the stale handle a second time must not lower the counts or take the new
  // body away.
  EXPECT_EQ(w.bodyCount(), 1);
  EXPECT_EQ(w.colliderCount(), 1);
}

TEST(Bodies, NonFiniteInputIsIgnoredAndLoggedOncePerBody) {
  LogCapture log;
  PhysicsWorld w;
  BodyDef bd;
  bd.name = "crate";
  bd.pose = At({1, 2, 3});
  const BodyHandle b = w.CreateBody(bd);
  ColliderDef cd;
  cd.shape = ShapeDesc::Box({1, 1, 1});
  w.CreateCollider(b, cd);
  // Not zero, so that the later check can tell a rejected velocity from one that was reset.
  w.SetLinearVelocity(b, {1, 0, 0});

  w.SetPose(b, At({kNaN, 0, 0}));
  w.SetPose(b, At({0, kInf, 0}));
  w.SetPose(b, At({0, 0, 0}, glm::quat(kNaN, 0, 0, 0)));
  // All four numbers are finite here, but a quaternion of length zero is no rotation, so it must
  // be refused as well.
  w.SetPose(b, At({0, 0, 0}, glm::quat(0, 0, 0, 0)));
  w.SetLinearVelocity(b, {kNaN, 0, 0});
  w.SetAngularVelocity(b, {0, kInf, 0});
  w.AddForce(b, {kNaN, 0, 0});
  w.AddForceAtPosition(b, {1, 0, 0}, {kNaN, 0, 0});
  w.AddTorque(b, {kInf, 0, 0});
  w.SetMass(b, kNaN);
  w.SetMass(b, -1);
  w.SetKinematicTarget(b, At({kNaN, 0, 0}));

  EXPECT_EQ(w.GetPose(b).position, glm::vec3(1, 2, 3));
  EXPECT_EQ(w.GetLinearVelocity(b), glm::vec3(1, 0, 0));
  EXPECT_EQ(w.GetMass(b), 1.0f);
  EXPECT_EQ(log.Count("physics: body \"crate\" ignored a non-finite pose"), 1);
  EXPECT_EQ(log.Count("physics: body \"crate\" ignored a non-finite velocity"), 1);
  EXPECT_EQ(log.Count("physics: body \"crate\" ignored a non-finite force"), 1);
  // Stepping shows that no refused value was stored for later, such as a NaN waiting among the
  // gathered forces.
  for (int i = 0; i < 10; ++i) w.Step(kDt);
  EXPECT_TRUE(AllFinite(w.GetPose(b).position));
  EXPECT_TRUE(AllFinite(w.GetLinearVelocity(b)));

  RayHit hit;
  EXPECT_FALSE(w.Raycast({kNaN, 0, 0}, {1, 0, 0}, 10, hit));
  // With no valid collider to measure against, the query point itself comes back.
  EXPECT_EQ(w.ClosestPoint(ColliderHandle{}, {1, 1, 1}), glm::vec3(1, 1, 1));
}

TEST(Bodies, ARunawayBodyIsPutBackWhereItWasInsteadOfSpreadingInfinity) {
  LogCapture log;
  PhysicsWorld w({0, 0, 0});
  AddGround(w);
  BodyDef bd;
  bd.name = "rocket";
  bd.pose = At({0, 2, 0});
  const BodyHandle b = w.CreateBody(bd);
  ColliderDef cd;
  cd.shape = ShapeDesc::Sphere(0.5f);
  w.CreateCollider(b, cd);
  const Made neighbour = AddBody(w, BodyType::Dynamic, ShapeDesc::Sphere(0.5f), At({3, 0.5f, 0}));
  // This step gives the world a finite pose to fall back on before the overflow is set up.
  w.Step(kDt);
  // Finite on their own, the two changes add up to an infinite velocity.
  w.AddForce(b, {3e38f, 0, 0}, ForceMode::VelocityChange);
  // A float ends near 3.4e38, so each call passes a finiteness check on its own while the sum of
  // 6e38 becomes infinite.
  w.AddForce(b, {3e38f, 0, 0}, ForceMode::VelocityChange);
  for (int i = 0; i < 5; ++i) w.Step(kDt);
  EXPECT_TRUE(AllFinite(w.GetPose(b).position));
  EXPECT_TRUE(AllFinite(w.GetLinearVelocity(b)));
  EXPECT_NEAR(w.GetPose(b).position.x, 0, 1e-4f);
  EXPECT_TRUE(AllFinite(w.GetPose(neighbour.body).position));
  // The count stays at one over five steps, so the infinite velocity must be gone after the first
  // restore.
  EXPECT_EQ(log.Count("physics: body \"rocket\" reached a non-finite state; restored its last pose"), 1);
}

TEST(Bodies, DegenerateShapesAreClampedLoggedOnceAndSimulateFinitely) {
  LogCapture log;
  PhysicsWorld w;
  AddGround(w);
  struct Case {
    const char* name;
    ShapeDesc shape;
  } cases[] = {
      {"flat", ShapeDesc::Box({0, 1, 1})},          {"inside out", ShapeDesc::Box({-1, -2, -3})},
      {"unknown", ShapeDesc::Box({kNaN, 1, kInf})}, {"point", ShapeDesc::Sphere(0)},
      {"nan ball", ShapeDesc::Sphere(kNaN)},        {"thin pill", ShapeDesc::Capsule(-0.5f, kNaN)},
  };
  std::vector<ColliderHandle> handles;
  for (const Case& c : cases) {
    BodyDef def;
    // The bodies all start at the same pose, so the solver also has to stay finite with clamped
    // shapes overlapping deeply.
    def.pose = At({0, 1, 0});
    const BodyHandle b = w.CreateBody(def);
    ColliderDef cd;
    cd.shape = c.shape;
    cd.name = c.name;
    handles.push_back(w.CreateCollider(b, cd));
    w.SetColliderShape(handles.back(), c.shape);  // the same bad size again: still one line
  }
  for (size_t i = 0; i < handles.size(); ++i) {
    const ShapeDesc s = w.GetColliderShape(handles[i]);
    // All five sizes are checked whatever the type, so those the shape does not use must be within
    // the limits too.
    for (float v : {s.size.x, s.size.y, s.size.z, s.radius, s.height}) {
      EXPECT_TRUE(std::isfinite(v)) << cases[i].name;
      EXPECT_GE(v, kMinShapeSize) << cases[i].name;
      EXPECT_LE(v, kMaxShapeSize) << cases[i].name;
    }
    EXPECT_EQ(log.Count(std::string("physics: collider \"") + cases[i].name + "\" has a degenerate " +
                        (s.type == ShapeType::Box      ? "box"
                         : s.type == ShapeType::Sphere ? "sphere"
                                                       : "capsule") +
                        " size; clamped to at least 0.001 m"),
              1)
        << cases[i].name;
  }
  for (int i = 0; i < 100; ++i) w.Step(kDt);
  for (ColliderHandle h : handles) {
    EXPECT_TRUE(AllFinite(w.GetPose(w.GetColliderBody(h)).position));
    EXPECT_TRUE(AllFinite(w.GetLinearVelocity(w.GetColliderBody(h))));
  }
  // The height includes the round ends, so it can't be less than twice the radius: 0.5 is raised
  // to 2 * 1 = 2.
  const ShapeDesc tall = SanitizeShape(ShapeDesc::Capsule(1, 0.5f));
  EXPECT_EQ(tall.height, 2.0f) << "a capsule shorter than its width is a sphere";
}

TEST(Bodies, StepsOfNoOrBadLengthDoNothing) {
  LogCapture log;
  PhysicsWorld w;
  const Made m = AddBody(w, BodyType::Dynamic, ShapeDesc::Sphere(1), At({0, 5, 0}));
  // None of the four lengths may count as a step or move the body, and together they leave a
  // single log entry.
  for (float dt : {0.0f, -0.02f, kNaN, kInf}) w.Step(dt);
  EXPECT_EQ(w.stepCount(), 0u);
  EXPECT_EQ(w.GetPose(m.body).position, glm::vec3(0, 5, 0));
  EXPECT_EQ(log.Entries().size(), 1u) << "logged once";
}

TEST(Bodies, ColliderLayersFollowTheCollisionMatrix) {
  PhysicsLayers layers;
  PhysicsLayerTable table;
  table.names = {"Default", "Ground", "Ghost"};
  table.ignoredPairs = {{"Ground", "Ghost"}};
  ASSERT_TRUE(layers.Configure(table, "Configs/PhysicsLayers.json"));
  const int ground = layers.LayerIndex("Ground"), ghost = layers.LayerIndex("Ghost");
  ASSERT_EQ(ground, 1);
  ASSERT_EQ(ghost, 2);
  // The table lists the pair as Ground, Ghost. Asking in the other order checks that the matrix is
  // symmetric.
  EXPECT_FALSE(layers.Collides(ghost, ground));
  EXPECT_TRUE(layers.Collides(ghost, ghost));

  PhysicsWorld w;
  w.SetLayers(layers);
  AddGround(w, ground);
  const Made solid = AddBody(w, BodyType::Dynamic, ShapeDesc::Sphere(0.5f), At({0, 2, 0}));
  const Made ghostly = AddBody(w, BodyType::Dynamic, ShapeDesc::Sphere(0.5f), At({3, 2, 0}), false, ghost);
  // In 2 s of free fall the ghost drops about 19.8 m from y = 2, far below the limit of -5.
  for (int i = 0; i < 100; ++i) w.Step(kDt);
  EXPECT_NEAR(w.GetPose(solid.body).position.y, 0.5f, 0.02f);
  EXPECT_LT(w.GetPose(ghostly.body).position.y, -5.0f) << "falls through the ground";

  // Changing the matrix applies at once: the ghost, put back above the ground, now lands on it.
  layers.SetCollides(ghost, ground, true);
  w.SetLayers(layers);
  w.SetPose(ghostly.body, At({3, 2, 0}));
  // By now the ghost has been falling at about 19.6 m/s. Clearing that lets the second drop start
  // from rest like the first.
  w.SetLinearVelocity(ghostly.body, {0, 0, 0});
  for (int i = 0; i < 100; ++i) w.Step(kDt);
  EXPECT_NEAR(w.GetPose(ghostly.body).position.y, 0.5f, 0.02f);
}

TEST(Bodies, LayerTableErrorsNameTheFileAndEntry) {
  LogCapture log;
  PhysicsLayers layers;
  PhysicsLayerTable table;
  table.names = {"Default", "Player", "Player", "Sand"};
  table.ignoredPairs = {{"Player", "Water"}, {"Sand", "Player"}};
  // False reports that something was wrong, not that nothing was applied: the checks below find
  // the good entries in force.
  EXPECT_FALSE(layers.Configure(table, "Configs/PhysicsLayers.json"));
  EXPECT_TRUE(log.Contains("Configs/PhysicsLayers.json: names[2]: layer name \"Player\" is used twice"));
  EXPECT_TRUE(log.Contains("Configs/PhysicsLayers.json: ignoredPairs[0]: unknown layer \"Water\""));
  // An index is the position in names, so the refused duplicate at 2 does not move Sand down.
  EXPECT_EQ(layers.LayerIndex("Sand"), 3) << "good entries are kept";
  // The second pair holds although the first one was bad, and Player means its first entry, index
  // 1.
  EXPECT_FALSE(layers.Collides(3, 1));

  // 33 names take the indices 0 to 32, so "Extra" sits exactly one past the last layer.
  table.names.assign(33, "");
  table.names[32] = "Extra";
  table.ignoredPairs.clear();
  EXPECT_FALSE(layers.Configure(table, "layers.json"));
  EXPECT_TRUE(log.Contains("layers.json: names[32]: at most 32 layers, \"Extra\" is ignored"));
  // An unknown name adds no bit, so a mask made only of such names matches no layer.
  EXPECT_EQ(layers.MaskOf({"Nope"}), 0u);
  EXPECT_TRUE(log.Contains("physics: unknown layer \"Nope\" in a layer mask"));
}

}  // namespace
}  // namespace vl::testing
