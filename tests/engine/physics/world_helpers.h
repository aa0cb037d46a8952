/*
 * Builds bodies with one collider each inside a caller's PhysicsWorld, and compares vectors within
 * a tolerance. The ground builder goes through the static one and that through the general one, so
 * the order of body first, then collider on its handle, is kept in one place.
 */
#pragma once
// Small builders for physics world tests: one line per body with its one collider.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/physics_world.h"

namespace vl::testing {

constexpr float kDt = 0.02f;

// The quaternion lists w first, so the default {1, 0, 0, 0} is the identity rotation.
inline Pose At(glm::vec3 p, glm::quat r = {1, 0, 0, 0}) { return {p, r}; }

inline glm::quat AxisAngle(float degrees, glm::vec3 axis) {
  return glm::angleAxis(glm::radians(degrees), axis);
}

struct Made {
  BodyHandle body;
  ColliderHandle collider;
};

inline Made AddBody(PhysicsWorld& w, BodyType type, const ShapeDesc& shape, Pose pose, bool trigger = false,
                    int layer = 0) {
  BodyDef bd;
  bd.type = type;
  bd.pose = pose;
  const BodyHandle b = w.CreateBody(bd);
  ColliderDef cd;
  cd.shape = shape;
  cd.isTrigger = trigger;
  cd.layer = layer;
  return {b, w.CreateCollider(b, cd)};
}

inline Made AddStatic(PhysicsWorld& w, const ShapeDesc& s, Pose p, bool trigger = false, int layer = 0) {
  return AddBody(w, BodyType::Static, s, p, trigger, layer);
}

// A 40 x 1 x 40 box whose top face is y = 0.
inline Made AddGround(PhysicsWorld& w, int layer = 0) {
  // Box takes full edge lengths, so a centre at y = -0.5 plus half the height of 1 gives 0.
  return AddStatic(w, ShapeDesc::Box({40, 1, 40}), At({0, -0.5f, 0}), false, layer);
}

inline void ExpectVec(glm::vec3 actual, glm::vec3 expected, float tolerance, const char* what = "") {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

inline bool AllFinite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace vl::testing
