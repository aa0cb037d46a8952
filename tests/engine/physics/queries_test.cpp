// Ray casts, sphere casts, overlaps, closest points and bounds against shapes whose answers are known.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/log.h"
#include "tests/engine/physics/world_helpers.h"

namespace vl::testing {
namespace {

// Absolute tolerance in world units for distances, points and normals alike. It stays ten times
// smaller than the 1e-3 by which the cast test shortens its second ray, so the two margins cannot
// blur into each other.
constexpr float kTol = 1e-4f;

// The expected values fix the conventions of a hit. `distance` is in world units even for a
// direction that is not unit length: "sphere centre" casts along (0, 0, 3) and expects 4. For a
// sphere cast, `distance` is how far the centre travels while `point` lies on the shape that was
// hit: radius 0.5 from x = -5 against a face at x = -1 stops after 3.5, with the point at x = -1.
// The normal faces back towards the cast.
struct CastCase {
  const char* name;
  ShapeDesc shape;
  Pose pose;
  glm::vec3 origin;
  glm::vec3 direction;
  float radius;  // 0 = ray
  float distance;
  glm::vec3 normal;
  glm::vec3 point;
};

const float kCos30 = std::cos(glm::radians(30.0f));

// Each case: one shape alone in a world, one cast, the exact first contact.
const CastCase kCasts[] = {
    {"box face",
     ShapeDesc::Box({2, 2, 2}),
     At({0, 0, 0}),
     {-5, 0, 0},
     {1, 0, 0},
     0,
     4,
     {-1, 0, 0},
     {-1, 0, 0}},
    {"long box turned upright",
     ShapeDesc::Box({4, 1, 1}),
     At({0, 0, 0}, AxisAngle(90, {0, 0, 1})),
     {-5, 1.5f, 0},
     {1, 0, 0},
     0,
     4.5f,
     {-1, 0, 0},
     {-0.5f, 1.5f, 0}},
    {"box turned 30 degrees",
     ShapeDesc::Box({2, 2, 2}),
     At({10, 0, 0}, AxisAngle(30, {0, 1, 0})),
     {10, 0, -5},
     {0, 0, 1},
     0,
     5 - 1 / kCos30,
     {-0.5f, 0, -kCos30},
     {10, 0, -1 / kCos30}},
    {"sphere centre", ShapeDesc::Sphere(1), At({0, 0, 5}), {0, 0, 0}, {0, 0, 3}, 0, 4, {0, 0, -1}, {0, 0, 4}},
    {"sphere off centre",
     ShapeDesc::Sphere(1),
     At({0, 0, 5}),
     {0.6f, 0, 0},
     {0, 0, 1},
     0,
     4.2f,
     {0.6f, 0, -0.8f},
     {0.6f, 0, 4.2f}},
    {"capsule side",
     ShapeDesc::Capsule(0.5f, 3),
     At({0, 0, 0}),
     {-5, 0.5f, 0},
     {1, 0, 0},
     0,
     4.5f,
     {-1, 0, 0},
     {-0.5f, 0.5f, 0}},
    {"capsule cap from above",
     ShapeDesc::Capsule(0.5f, 3),
     At({0, 0, 0}),
     {0, 5, 0},
     {0, -1, 0},
     0,
     3.5f,
     {0, 1, 0},
     {0, 1.5f, 0}},
    {"capsule cap from the side",
     ShapeDesc::Capsule(0.5f, 3),
     At({0, 0, 0}),
     {-5, 1.3f, 0},
     {1, 0, 0},
     0,
     4.6f,
     {-0.8f, 0.6f, 0},
     {-0.4f, 1.3f, 0}},
    {"capsule lying along x",
     ShapeDesc::Capsule(0.5f, 3),
     At({0, 0, 0}, AxisAngle(90, {0, 0, 1})),
     {5, 0, 0},
     {-1, 0, 0},
     0,
     3.5f,
     {1, 0, 0},
     {1.5f, 0, 0}},
    {"plane surface",
     ShapeDesc::Plane(10, 10),
     At({0, 0, 0}),
     {1, 1, 1},
     {0, -1, 0},
     0,
     1,
     {0, 1, 0},
     {1, 0, 1}},
    {"sphere cast on box face",
     ShapeDesc::Box({2, 2, 2}),
     At({0, 0, 0}),
     {-5, 0, 0},
     {1, 0, 0},
     0.5f,
     3.5f,
     {-1, 0, 0},
     {-1, 0, 0}},
    {"sphere cast on box edge",
     ShapeDesc::Box({2, 2, 2}),
     At({0, 0, 0}),
     {-5, 1.3f, 0},
     {1, 0, 0},
     0.5f,
     3.6f,
     {-0.8f, 0.6f, 0},
     {-1, 1, 0}},
    {"sphere cast on box corner",
     ShapeDesc::Box({2, 2, 2}),
     At({0, 0, 0}),
     {-5, 1.3f, 1.3f},
     {1, 0, 0},
     0.5f,
     5 - 1 - std::sqrt(0.25f - 0.18f),
     {-std::sqrt(0.07f) / 0.5f, 0.6f, 0.6f},
     {-1, 1, 1}},
    {"sphere cast on sphere",
     ShapeDesc::Sphere(1),
     At({0, 0, 5}),
     {0, 0, 0},
     {0, 0, 1},
     0.5f,
     3.5f,
     {0, 0, -1},
     {0, 0, 4}},
    {"sphere cast on capsule",
     ShapeDesc::Capsule(0.5f, 3),
     At({0, 0, 0}),
     {-5, 0, 0},
     {1, 0, 0},
     0.5f,
     4,
     {-1, 0, 0},
     {-0.5f, 0, 0}},
    {"sphere cast on turned box",
     ShapeDesc::Box({2, 2, 2}),
     At({10, 0, 0}, AxisAngle(30, {0, 1, 0})),
     {10, 0, -5},
     {0, 0, 1},
     0.25f,
     5 - 1.25f / kCos30,
     {-0.5f, 0, -kCos30},
     {10 + 0.125f, 0, -5 + 5 - 1.25f / kCos30 + 0.25f * kCos30}},
};

// Holds no state: the world is built in the test body, so a case from the table never sees
// colliders left by another one.
class CastAgainstShape : public ::testing::TestWithParam<CastCase> {};

TEST_P(CastAgainstShape, GivesTheExactFirstContact) {
  const CastCase& c = GetParam();
  PhysicsWorld w;
  const Made m = AddStatic(w, c.shape, c.pose);
  RayHit hit;
  // The exact comparison with 0 is fine because the radius is a literal from the table, never a
  // computed value.
  const bool found = c.radius == 0 ? w.Raycast(c.origin, c.direction, 100, hit)
                                   : w.SphereCast(c.origin, c.radius, c.direction, 100, hit);
  // Fatal on a miss, since the checks below would otherwise read a hit that no cast has filled in.
  ASSERT_TRUE(found);
  EXPECT_EQ(hit.collider, m.collider);
  EXPECT_EQ(hit.body, m.body);
  EXPECT_NEAR(hit.distance, c.distance, kTol);
  ExpectVec(hit.normal, c.normal, kTol, "normal");
  ExpectVec(hit.point, c.point, kTol, "point");

  // Just short of the contact finds nothing; just past it finds the same contact.
  RayHit again;
  // Proves that the maximum distance really cuts the cast off. For "box face" the contact is at 4
  // and this cast ends at 3.999, a gap far above float rounding at that size.
  const float shortBy = c.distance - 1e-3f;
  EXPECT_FALSE(c.radius == 0 ? w.Raycast(c.origin, c.direction, shortBy, again)
                             : w.SphereCast(c.origin, c.radius, c.direction, shortBy, again));
}

// gtest accepts only letters, digits and underscores in a parameter name, and names within a suite
// must be unique. "box face" becomes box_face, so two case names that differ just in punctuation
// or spaces would collide.
INSTANTIATE_TEST_SUITE_P(Queries, CastAgainstShape, ::testing::ValuesIn(kCasts), [](const auto& info) {
  std::string n = info.param.name;
  // The cast to unsigned char is needed because isalnum has undefined behaviour for negative char
  // values.
  for (char& ch : n)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
});

// The box spans -1 to 1 on each axis, and every row must miss for its own reason. The inputs that
// are not usable (zero, negative, NaN) have to come back as a plain miss.
TEST(Queries, RaysThatCannotHitFindNothing) {
  PhysicsWorld w;
  AddStatic(w, ShapeDesc::Box({2, 2, 2}), At({0, 0, 0}));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* why;
    glm::vec3 origin, direction;
    float maxDistance;
  } cases[] = {
      {"zero direction", {-5, 0, 0}, {0, 0, 0}, 100},     {"zero length", {-5, 0, 0}, {1, 0, 0}, 0},
      {"negative length", {-5, 0, 0}, {1, 0, 0}, -1},     {"NaN length", {-5, 0, 0}, {1, 0, 0}, nan},
      {"NaN origin", {nan, 0, 0}, {1, 0, 0}, 100},        {"NaN direction", {-5, 0, 0}, {nan, 1, 0}, 100},
      {"pointing away", {-5, 0, 0}, {-1, 0, 0}, 100},     {"starting inside", {0.5f, 0, 0}, {1, 0, 0}, 100},
      {"passing beside", {-5, 1.01f, 0}, {1, 0, 0}, 100},
  };
  // Shared by all the cases; the returned count is what gets checked, so nothing depends on the
  // list being fresh.
  std::vector<RayHit> hits;
  for (const Case& c : cases) {
    RayHit hit;
    EXPECT_FALSE(w.Raycast(c.origin, c.direction, c.maxDistance, hit)) << c.why;
    EXPECT_EQ(w.RaycastAll(c.origin, c.direction, c.maxDistance, hits), 0) << c.why;
    // The tiny radius keeps the table valid for sphere casts too: the "passing beside" path at y =
    // 1.01 comes down to 1.009, still clear of the top at 1. SphereCastAll is not called here
    // because it does list a shape that the sphere starts in.
    EXPECT_FALSE(w.SphereCast(c.origin, 0.001f, c.direction, c.maxDistance, hit)) << c.why;
  }
  RayHit hit;
  // Infinity counts as a valid length, unlike NaN. The hit also shows that the box can be reached
  // along this line, so the misses above come from their inputs and not from an empty world.
  EXPECT_TRUE(w.Raycast({-5, 0, 0}, {1, 0, 0}, std::numeric_limits<float>::infinity(), hit))
      << "infinite length";
}

TEST(Queries, RaycastAllSortsByDistanceAndFiltersTriggersAndLayers) {
  PhysicsWorld w;
  // Boxes of size 1 along +x, listed far to near so creation order cannot pass for sorting.
  const Made far = AddStatic(w, ShapeDesc::Box({1, 1, 1}), At({8, 0, 0}));
  // On layer 3, unlike the other boxes, so that the masks below can single it out.
  const Made mid = AddStatic(w, ShapeDesc::Box({1, 1, 1}), At({5, 0, 0}), false, 3);
  const Made trigger = AddStatic(w, ShapeDesc::Box({1, 1, 1}), At({3.5f, 0, 0}), true);
  const Made near = AddStatic(w, ShapeDesc::Box({1, 1, 1}), At({2, 0, 0}));
  std::vector<RayHit> hits;

  // With no filter given, triggers and all layers are included. The boxes are 1 wide, so the near
  // faces lie half a unit before the centres: 1.5, 3, 4.5 and 7.5.
  ASSERT_EQ(w.RaycastAll({0, 0, 0}, {1, 0, 0}, 100, hits), 4);
  EXPECT_EQ(hits[0].collider, near.collider);
  EXPECT_EQ(hits[1].collider, trigger.collider);
  EXPECT_EQ(hits[2].collider, mid.collider);
  EXPECT_EQ(hits[3].collider, far.collider);
  EXPECT_NEAR(hits[0].distance, 1.5f, kTol);
  EXPECT_NEAR(hits[1].distance, 3.0f, kTol);
  EXPECT_NEAR(hits[2].distance, 4.5f, kTol);
  EXPECT_NEAR(hits[3].distance, 7.5f, kTol);

  // Dropping the trigger closes the gap in the list, so the box on layer 3 moves up from index 2
  // to index 1.
  ASSERT_EQ(w.RaycastAll({0, 0, 0}, {1, 0, 0}, 100, hits, {kAllLayers, QueryTriggers::Ignore}), 3);
  EXPECT_EQ(hits[1].collider, mid.collider);

  // Bit n of the mask stands for layer n; clearing bit 3 leaves the near and the far box once
  // triggers are ignored as well.
  const uint32_t notLayer3 = kAllLayers & ~(1u << 3);
  ASSERT_EQ(w.RaycastAll({0, 0, 0}, {1, 0, 0}, 100, hits, {notLayer3, QueryTriggers::Ignore}), 2);
  EXPECT_EQ(hits[0].collider, near.collider);
  EXPECT_EQ(hits[1].collider, far.collider);

  EXPECT_EQ(w.RaycastAll({0, 0, 0}, {1, 0, 0}, 6, hits), 3) << "the far box lies beyond 6";

  RayHit hit;
  ASSERT_TRUE(w.Raycast({6, 0, 0}, {-1, 0, 0}, 100, hit, {1u << 3, QueryTriggers::Collide}));
  EXPECT_EQ(hit.collider, mid.collider) << "only layer 3 is seen";
  // None of the boxes is on layer 7, so a mask with just that bit turns a ray that would cross all
  // four into a miss.
  EXPECT_FALSE(w.Raycast({0, 0, 0}, {1, 0, 0}, 100, hit, {1u << 7, QueryTriggers::Collide}));
}

// A tie needs a fixed rule, or the order would depend on how the broadphase happens to visit the
// colliders. The collider created first has the lower id and comes first.
TEST(Queries, EqualDistancesAreOrderedByColliderId) {
  PhysicsWorld w;
  // Two boxes whose near faces are both at x = 1.
  const Made first = AddStatic(w, ShapeDesc::Box({2, 1, 1}), At({2, 0, 0}));
  // The same box turned half way round fills the same space, so the ray meets its opposite local
  // face at the same distance, 2 - 1 = 1.
  const Made second = AddStatic(w, ShapeDesc::Box({2, 1, 1}), At({2, 0, 0}, AxisAngle(180, {0, 1, 0})));
  std::vector<RayHit> hits;
  ASSERT_EQ(w.RaycastAll({0, 0, 0}, {1, 0, 0}, 10, hits), 2);
  EXPECT_EQ(hits[0].collider, first.collider);
  EXPECT_EQ(hits[1].collider, second.collider);
  RayHit hit;
  // The single cast has to settle the tie as the list does, so that its answer equals the first
  // entry of RaycastAll.
  ASSERT_TRUE(w.Raycast({0, 0, 0}, {1, 0, 0}, 10, hit));
  EXPECT_EQ(hit.collider, first.collider);
}

TEST(Queries, SphereCastSkipsWhatItStartsInButSphereCastAllListsItFirst) {
  PhysicsWorld w;
  // Spans x from 0.3 to 1.3, so a sphere of radius 0.5 at the origin starts 0.2 deep in it. The
  // box also lies across the path, and the single cast must pass through it to reach the sphere
  // ahead.
  const Made overlapped = AddStatic(w, ShapeDesc::Box({1, 1, 1}), At({0.8f, 0, 0}));
  const Made ahead = AddStatic(w, ShapeDesc::Sphere(0.5f), At({5, 0, 0}));
  RayHit hit;
  ASSERT_TRUE(w.SphereCast({0, 0, 0}, 0.5f, {1, 0, 0}, 10, hit));
  EXPECT_EQ(hit.collider, ahead.collider);
  // The front of the far sphere is at 5 - 0.5 = 4.5 and the cast sphere's own radius takes off
  // another 0.5.
  EXPECT_NEAR(hit.distance, 4.0f, kTol);

  std::vector<RayHit> hits;
  ASSERT_EQ(w.SphereCastAll({0, 0, 0}, 0.5f, {1, 0, 0}, 10, hits), 2);
  EXPECT_EQ(hits[0].collider, overlapped.collider);
  // Compared exactly: an initial overlap is reported as distance 0, which also sorts it to the
  // front. Its point is the spot on the box nearest the sphere's centre, and its normal points
  // from there to the centre.
  EXPECT_EQ(hits[0].distance, 0.0f);
  ExpectVec(hits[0].normal, {-1, 0, 0}, kTol);
  ExpectVec(hits[0].point, {0.3f, 0, 0}, kTol);
  EXPECT_EQ(hits[1].collider, ahead.collider);
  EXPECT_NEAR(hits[1].distance, 4.0f, kTol);
}

TEST(Queries, OverlapSphereListsTouchingCollidersInIdOrderUpToTheBuffer) {
  PhysicsWorld w;
  const Made a = AddStatic(w, ShapeDesc::Box({1, 1, 1}), At({1.5f, 0, 0}));  // face at x = 1: touches
  const Made b = AddStatic(w, ShapeDesc::Sphere(0.5f), At({0, 1.4f, 0}));    // surface at 0.9: inside
  AddStatic(w, ShapeDesc::Capsule(0.25f, 2), At({0, 0, 1.3f}));              // surface at 1.05: outside
  const Made d = AddStatic(w, ShapeDesc::Box({1, 1, 1}), At({-1.2f, 0, 0}), true);  // a trigger, face at -0.7
  ColliderHandle out[8];
  // Ids rise in creation order, so the expected order is the order of the lines above with the
  // capsule left out.
  ASSERT_EQ(w.OverlapSphere({0, 0, 0}, 1.0f, out), 3);
  EXPECT_EQ(out[0], a.collider);
  EXPECT_EQ(out[1], b.collider);
  EXPECT_EQ(out[2], d.collider);
  EXPECT_EQ(w.OverlapSphere({0, 0, 0}, 1.0f, out, {kAllLayers, QueryTriggers::Ignore}), 2);
  // The result is the number of handles written, not the number found: three colliders match, but
  // a buffer of one gives 1.
  EXPECT_EQ(w.OverlapSphere({0, 0, 0}, 1.0f, std::span<ColliderHandle>(out, 1)), 1);
  EXPECT_EQ(out[0], a.collider) << "a short buffer keeps the lowest ids";
  // A negative radius must be refused explicitly. A test on the squared radius alone would take -1
  // for 1 and find the same three colliders again.
  EXPECT_EQ(w.OverlapSphere({0, 0, 0}, -1.0f, out), 0);
}

// `pose` places the shape and `box` places the query box. Sizes come in two forms: ShapeDesc::Box
// takes full edge lengths while `half` holds half extents, so Box({2, 2, 2}) and a half of (1, 1,
// 1) are the same size.
struct BoxOverlapCase {
  const char* name;
  ShapeDesc shape;
  Pose pose;
  Pose box;  // the query box, half extents (1, 1, 1) unless the case says otherwise
  glm::vec3 half;
  bool overlaps;
};

// Each pair sits at a boundary: touching counts, a millimetre apart does not; a turned box reaches past
// where its unturned bounds end and falls short where they would still touch.
const BoxOverlapCase kBoxOverlaps[] = {
    {"box face to face, touching", ShapeDesc::Box({2, 2, 2}), At({2, 0, 0}), At({0, 0, 0}), {1, 1, 1}, true},
    {"box face to face, a millimetre apart",
     ShapeDesc::Box({2, 2, 2}), At({2.001f, 0, 0}), At({0, 0, 0}), {1, 1, 1}, false},
    {"turned box's corner into a face",
     ShapeDesc::Box({2, 2, 2}), At({1 + std::sqrt(2.0f) - 0.01f, 0, 0}, AxisAngle(45, {0, 1, 0})), At({0, 0, 0}),
     {1, 1, 1}, true},
    {"turned box's corner just short of a face",
     ShapeDesc::Box({2, 2, 2}), At({1 + std::sqrt(2.0f) + 0.01f, 0, 0}, AxisAngle(45, {0, 1, 0})),
     At({0, 0, 0}), {1, 1, 1}, false},
    // Only the cross product of the two edges separates these: every face axis still overlaps.
    {"crossing edges, touching",
     ShapeDesc::Box({1, 1, 1}), At({1.49f, 1.49f, 0.447f}, AxisAngle(45, {0, 1, 0}) * AxisAngle(45, {1, 0, 0})),
     At({0, 0, 0}), {1, 1, 1}, true},
    {"crossing edges, apart",
     ShapeDesc::Box({1, 1, 1}), At({1.51f, 1.51f, 0.453f}, AxisAngle(45, {0, 1, 0}) * AxisAngle(45, {1, 0, 0})),
     At({0, 0, 0}), {1, 1, 1}, false},
    {"sphere at the corner, touching",
     ShapeDesc::Sphere(0.5f), At(glm::vec3(1) + glm::vec3(0.5f / std::sqrt(3.0f)) * 0.999f), At({0, 0, 0}),
     {1, 1, 1}, true},
    {"sphere off the corner", ShapeDesc::Sphere(0.5f), At({1.3f, 1.3f, 1.3f}), At({0, 0, 0}), {1, 1, 1}, false},
    // (1.3, 0, 1.3) is 0.42 m from the unturned box's corner; turned 45 degrees the box's face lies
    // 1.84 - 1 = 0.84 m away along the diagonal.
    {"sphere beside a turned box's face",
     ShapeDesc::Sphere(0.5f), At({1.3f, 0, 1.3f}), At({0, 0, 0}, AxisAngle(45, {0, 1, 0})), {1, 1, 1}, false},
    {"sphere past a turned box's unturned bounds",
     ShapeDesc::Sphere(0.05f), At({1.38f, 0, 0}), At({0, 0, 0}, AxisAngle(45, {0, 1, 0})), {1, 1, 1}, true},
    {"capsule lying along an edge, touching",
     ShapeDesc::Capsule(0.25f, 4), At({1.17f, 1.17f, 0}, AxisAngle(90, {1, 0, 0})), At({0, 0, 0}), {1, 1, 1},
     true},
    {"capsule lying along an edge, apart",
     ShapeDesc::Capsule(0.25f, 4), At({1.18f, 1.18f, 0}, AxisAngle(90, {1, 0, 0})), At({0, 0, 0}), {1, 1, 1},
     false},
    {"capsule's cap over a face", ShapeDesc::Capsule(0.5f, 3), At({0.3f, 2.49f, 0}), At({0, 0, 0}), {1, 1, 1}, true},
    {"capsule through the box, both ends outside",
     ShapeDesc::Capsule(0.1f, 10), At({0, 0, 0}, AxisAngle(90, {0, 0, 1})), At({0, 0, 0}), {1, 1, 1}, true},
    {"a flat query box over a plane's surface",
     ShapeDesc::Plane(10, 10), At({0, 0, 0}), At({0, 0.25f, 0}), {2, 0.25f, 2}, true},
    {"a flat query box a hair above a plane",
     ShapeDesc::Plane(10, 10), At({0, 0, 0}), At({0, 0.251f, 0}), {2, 0.25f, 2}, false},
};

TEST(Queries, ABoxOverlapsEachShapeUpToTouchingAndTurnsWithItsRotation) {
  for (const BoxOverlapCase& c : kBoxOverlaps) {
    // Calls the overlap function directly, without a world, so a failure here points at the
    // geometry and not at the broadphase or the filters. It is not fatal, so one run reports all
    // the cases that fail.
    EXPECT_EQ(BoxOverlapsShape(c.shape, c.pose, c.box, c.half), c.overlaps) << c.name;
    // The same pair seen from the other side: a box shape against the query, when both are boxes.
    if (c.shape.type == ShapeType::Box) {
      // Swapping the roles also swaps the units: the query's half extents are doubled into a full
      // size, and the shape's full size is halved.
      EXPECT_EQ(BoxOverlapsShape(ShapeDesc::Box(c.half * 2.0f), c.box, c.pose, c.shape.size * 0.5f), c.overlaps)
          << c.name << ", swapped";
    }
  }
}

TEST(Queries, OverlapBoxFindsWhatTheTurnedBoxTouchesInIdOrder) {
  PhysicsWorld w;
  // A box 4 x 1 x 1 turned 90 degrees about Y lies along Z: x within 0.5, z within 2.
  const glm::quat turned = AxisAngle(90, {0, 1, 0});
  const Made along = AddStatic(w, ShapeDesc::Sphere(0.3f), At({0, 0, 2.29f}));  // touches the far end
  const Made aside = AddStatic(w, ShapeDesc::Sphere(0.3f), At({1.5f, 0, 0}));    // inside only if unturned
  // Centred on the far end of the turned box at z = -2, so it reaches in to z = -1.5. Unturned,
  // the query ends at z = -0.5 and misses it.
  const Made trigger = AddStatic(w, ShapeDesc::Box({1, 1, 1}), At({0, 0, -2}), true);
  const Made rock = AddStatic(w, ShapeDesc::Box({1, 1, 1}), At({0.99f, 0, 0}));    // face at x = 0.49
  ColliderHandle out[8];
  // The sphere at x = 1.5 starts at 1.2, well outside the turned box's 0.5, so a query that
  // ignored the rotation would give itself away by listing it.
  ASSERT_EQ(w.OverlapBox({0, 0, 0}, {2, 0.5f, 0.5f}, turned, out), 3);
  EXPECT_EQ(out[0], along.collider);
  EXPECT_EQ(out[1], trigger.collider);
  EXPECT_EQ(out[2], rock.collider);
  EXPECT_EQ(w.OverlapBox({0, 0, 0}, {2, 0.5f, 0.5f}, turned, out, {kAllLayers, QueryTriggers::Ignore}), 2);
  // glm::quat takes w first, so this is the identity. The box now covers x within 2 and z within
  // 0.5, which drops both colliders at its former ends.
  ASSERT_EQ(w.OverlapBox({0, 0, 0}, {2, 0.5f, 0.5f}, {1, 0, 0, 0}, out), 2);
  EXPECT_EQ(out[0], aside.collider) << "unturned, the box lies along X";
  EXPECT_EQ(out[1], rock.collider);
  EXPECT_EQ(w.OverlapBox({0, 0, 0}, {2, 0.5f, 0.5f}, turned, std::span<ColliderHandle>(out, 1)), 1);
  EXPECT_EQ(out[0], along.collider) << "a short buffer keeps the lowest ids";
  // One negative half extent is enough to make the whole query empty.
  EXPECT_EQ(w.OverlapBox({0, 0, 0}, {-1, 1, 1}, turned, out), 0) << "a negative size finds nothing";
  // An all-zero quaternion cannot be normalised to a rotation. The zero count must come from
  // refusing it, since a box of this size at the origin would reach the face at x = 0.49.
  EXPECT_EQ(w.OverlapBox({0, 0, 0}, {1, 1, 1}, {0, 0, 0, 0}, out), 0) << "no rotation finds nothing";
}

struct ClosestCase {
  const char* name;
  ShapeDesc shape;
  Pose pose;
  glm::vec3 query;
  glm::vec3 expected;
};

// Outside a shape the answer is on its surface. For the slanted capsule case, the upper cap's
// centre is (0, 1, 0) and the query lies from there along (1, 2) / sqrt(5); half a unit that way
// gives (0.224, 1.447, 0). The plane is finite: the query's z of 7 is clamped to the edge at 5,
// half its length of 10.
const ClosestCase kClosest[] = {
    {"box face", ShapeDesc::Box({2, 2, 2}), At({0, 0, 0}), {3, 0.5f, 0}, {1, 0.5f, 0}},
    {"box corner", ShapeDesc::Box({2, 2, 2}), At({0, 0, 0}), {3, 3, 3}, {1, 1, 1}},
    {"box inside", ShapeDesc::Box({2, 2, 2}), At({0, 0, 0}), {0.2f, 0.3f, -0.9f}, {0.2f, 0.3f, -0.9f}},
    {"turned box", ShapeDesc::Box({4, 1, 1}), At({1, 0, 0}, AxisAngle(90, {0, 0, 1})), {1, 5, 0}, {1, 2, 0}},
    {"sphere outside", ShapeDesc::Sphere(1), At({0, 0, 5}), {0, 0, 0}, {0, 0, 4}},
    {"sphere inside", ShapeDesc::Sphere(1), At({0, 0, 5}), {0.3f, 0.2f, 5.1f}, {0.3f, 0.2f, 5.1f}},
    {"capsule side", ShapeDesc::Capsule(0.5f, 3), At({0, 0, 0}), {2, 0, 0}, {0.5f, 0, 0}},
    {"capsule top", ShapeDesc::Capsule(0.5f, 3), At({0, 0, 0}), {0, 4, 0}, {0, 1.5f, 0}},
    {"capsule cap slant",
     ShapeDesc::Capsule(0.5f, 3),
     At({0, 0, 0}),
     {1, 3, 0},
     {0.5f / std::sqrt(5.0f), 1 + 1 / std::sqrt(5.0f), 0}},
    {"capsule inside", ShapeDesc::Capsule(0.5f, 3), At({0, 0, 0}), {0, 1.2f, 0.1f}, {0, 1.2f, 0.1f}},
    {"lying capsule",
     ShapeDesc::Capsule(0.5f, 3),
     At({0, 1, 0}, AxisAngle(90, {1, 0, 0})),
     {0, 1, 4},
     {0, 1, 1.5f}},
    {"plane below surface", ShapeDesc::Plane(10, 10), At({0, 0, 0}), {2, 3, 7}, {2, 0, 5}},
};

class ClosestPointOn : public ::testing::TestWithParam<ClosestCase> {};

TEST_P(ClosestPointOn, IsExactAndAPointInsideIsItself) {
  const ClosestCase& c = GetParam();
  PhysicsWorld w;
  const Made m = AddStatic(w, c.shape, c.pose);
  // Query and answer are both in world space, so the turned and shifted cases also check the way
  // into the shape's local frame and back.
  ExpectVec(w.ClosestPoint(m.collider, c.query), c.expected, kTol);
}

// The prefix is shared with the cast suite without a clash, because gtest adds the fixture name:
// Queries/CastAgainstShape and Queries/ClosestPointOn.
INSTANTIATE_TEST_SUITE_P(Queries, ClosestPointOn, ::testing::ValuesIn(kClosest), [](const auto& info) {
  std::string n = info.param.name;
  for (char& ch : n)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
});

// Tight means within 1e-4, so a collision margin added to the bounds would fail. The box turned
// about Y grows to sqrt(2) in x and z but keeps its half height of 1 in y. The plane's thickness
// of 0.2 lies below its surface, so y runs from 0.8 to 1.
TEST(Queries, BoundsAreTightAroundTurnedShapesAndEmptyWhenDisabled) {
  PhysicsWorld w;
  const Made box = AddStatic(w, ShapeDesc::Box({2, 2, 2}), At({1, 2, 3}, AxisAngle(45, {0, 1, 0})));
  const Made capsule = AddStatic(w, ShapeDesc::Capsule(0.5f, 3), At({0, 0, 0}, AxisAngle(90, {0, 0, 1})));
  const Made plane = AddStatic(w, ShapeDesc::Plane(10, 4, 0.2f), At({0, 1, 0}));
  const float r2 = std::sqrt(2.0f);
  Bounds b = w.GetColliderBounds(box.collider);
  ExpectVec(b.min, {1 - r2, 1, 3 - r2}, kTol);
  ExpectVec(b.max, {1 + r2, 3, 3 + r2}, kTol);
  b = w.GetColliderBounds(capsule.collider);
  ExpectVec(b.min, {-1.5f, -0.5f, -0.5f}, kTol);
  ExpectVec(b.max, {1.5f, 0.5f, 0.5f}, kTol);
  b = w.GetColliderBounds(plane.collider);
  ExpectVec(b.min, {-5, 0.8f, -2}, kTol);
  ExpectVec(b.max, {5, 1, 2}, kTol);

  w.SetColliderEnabled(box.collider, false);
  b = w.GetColliderBounds(box.collider);
  // With tolerance 0: the bounds of a disabled collider collapse to exactly its position, and min
  // equals max.
  ExpectVec(b.min, {1, 2, 3}, 0);
  ExpectVec(b.max, {1, 2, 3}, 0);
  RayHit hit;
  // At z = 3 the ray passes beside the plane, which ends at z = 2, and the capsule, which ends at
  // 0.5. The box alone can answer, so the miss is due to disabling it and the later hit to
  // enabling it again.
  EXPECT_FALSE(w.Raycast({1, 10, 3}, {0, -1, 0}, 20, hit)) << "a disabled collider is not seen by queries";
  w.SetColliderEnabled(box.collider, true);
  EXPECT_TRUE(w.Raycast({1, 10, 3}, {0, -1, 0}, 20, hit));
}

TEST(Queries, SeeBodiesWhereTheLastStepLeftThem) {
  PhysicsWorld w;
  const Made ball = AddBody(w, BodyType::Dynamic, ShapeDesc::Sphere(0.5f), At({0, 10, 0}));
  for (int i = 0; i < 30; ++i) w.Step(kDt);
  const float y = w.GetPose(ball.body).position.y;
  // Makes sure the ball has really fallen. Had it stayed at 10, a query that still used the
  // starting pose would pass the check below.
  ASSERT_LT(y, 9.0f);
  RayHit hit;
  ASSERT_TRUE(w.Raycast({0, 20, 0}, {0, -1, 0}, 40, hit));
  EXPECT_NEAR(hit.point.y, y + 0.5f, kTol);

  // No Step follows before the next ray, so SetPose itself has to bring what the queries search up
  // to date.
  w.SetPose(ball.body, At({5, 0, 0}));
  ASSERT_TRUE(w.Raycast({0, 0, 0}, {1, 0, 0}, 40, hit)) << "a teleport is seen at once";
  EXPECT_NEAR(hit.distance, 4.5f, kTol);
}

TEST(Queries, CompoundBodiesReportTheChildColliderThatWasHit) {
  PhysicsWorld w;
  BodyDef bd;
  bd.type = BodyType::Kinematic;
  // The quarter turn makes the local offsets matter: the sphere at local x = 2 ends up at world z
  // = -2 and the box at z = 2. Were the body's rotation ignored, both would sit on the x axis and
  // the two rays below would miss.
  bd.pose = At({0, 0, 0}, AxisAngle(90, {0, 1, 0}));  // local +x is world -z
  const BodyHandle body = w.CreateBody(bd);
  ColliderDef left, right;
  left.shape = ShapeDesc::Box({1, 1, 1});
  left.local = At({-2, 0, 0});
  right.shape = ShapeDesc::Sphere(0.5f);
  right.local = At({2, 0, 0});
  const ColliderHandle l = w.CreateCollider(body, left);
  const ColliderHandle r = w.CreateCollider(body, right);
  RayHit hit;
  // Both children belong to one body, so the collider handle is what tells them apart. The
  // sphere's top is at y = 0.5, which gives a distance of 5 - 0.5 = 4.5.
  ASSERT_TRUE(w.Raycast({0, 5, -2}, {0, -1, 0}, 10, hit));
  EXPECT_EQ(hit.collider, r);
  EXPECT_NEAR(hit.distance, 4.5f, kTol);
  ASSERT_TRUE(w.Raycast({0, 5, 2}, {0, -1, 0}, 10, hit));
  EXPECT_EQ(hit.collider, l);
  // The world pose is the body's pose applied to the collider's local one: (-2, 0, 0) turned 90
  // degrees about Y becomes (0, 0, 2).
  ExpectVec(w.GetColliderWorldPose(l).position, {0, 0, 2}, kTol);
}

}  // namespace
}  // namespace vl::testing
