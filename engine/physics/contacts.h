#pragma once
// What one fixed step reports about touching colliders: ordered enter / stay / exit lists, one for trigger
// pairs and one for solid (collision) pairs.
//
// The rules, in one place:
// - A trigger pair is a trigger collider overlapping any collider (a trigger or not); it is reported only
//   when at least one of the two bodies is not static. A solid pair is two solid colliders touching where at
//   least one body is dynamic. Colliders of the same body never pair.
// - Triggers overlap when the shapes intersect (touching counts); solid colliders touch within 0.01 m.
// - Each list is sorted by the pair of stable collider ids (the one created first is `a`), so the order does
//   not depend on Bullet's internal pair order. A pair appears in at most one list per step.
// - Contacts come from the step's collision detection, which sees dynamic bodies where the step started and
//   kinematic bodies at their new target.
// - A collider that leaves the world (disabled, its body disabled, or destroyed) ends all its pairs at once:
//   they are handed back by the call that removed it, or appear in the next step's exit lists.
#include <cstdint>
#include <vector>

#include "engine/physics/physics_types.h"

namespace vl {

struct ContactPoint {
  glm::vec3 point{0.0f};    // world, midway between the two surfaces
  glm::vec3 normal{0.0f};   // unit, from collider b towards collider a
  float separation = 0.0f;  // metres; negative = penetration
};

struct ContactPair {
  ColliderHandle a;  // the collider with the lower stable id
  ColliderHandle b;
  uint64_t idA = 0;  // stable ids, never reused within a world
  uint64_t idB = 0;
  glm::vec3 relativeVelocity{0.0f};  // velocity of a minus velocity of b at the start of the step, m/s
  uint32_t firstPoint = 0;           // into ContactEvents::points (solid enter and stay only)
  uint32_t pointCount = 0;
};

struct ContactEvents {
  std::vector<ContactPair> triggerEnter, triggerStay, triggerExit;
  std::vector<ContactPair> collisionEnter, collisionStay, collisionExit;
  std::vector<ContactPoint> points;

  void Clear() {
    triggerEnter.clear();
    triggerStay.clear();
    triggerExit.clear();
    collisionEnter.clear();
    collisionStay.clear();
    collisionExit.clear();
    points.clear();
  }
};

// Pairs ended because a collider left the world, handed back by the call that removed it.
struct EndedContacts {
  std::vector<ContactPair> triggers;
  std::vector<ContactPair> collisions;
  void Clear() {
    triggers.clear();
    collisions.clear();
  }
};

}  // namespace vl
