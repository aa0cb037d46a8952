#pragma once
// Definitions from which the physics world creates bodies and colliders: plain structs with defaults that
// match what an editor would author (gravity on, 1 kg, friction 0.6).
#include <optional>
#include <string>

#include "engine/physics/physics_types.h"
#include "engine/physics/shape.h"

namespace vl {

enum class BodyType : uint8_t {
  Static,     // never moves by itself; moved only by SetPose (a teleport)
  Kinematic,  // moved by SetKinematicTarget, pushes dynamic bodies, is not pushed
  Dynamic,    // simulated: gravity, forces, contacts
};

// How AddForce reads its vector (the same four modes as the usual engines).
enum class ForceMode : uint8_t {
  Force,           // newtons, applied over the next step: dv = F * dt / m
  Acceleration,    // m/s^2 over the next step, mass ignored: dv = a * dt
  Impulse,         // N*s, now: dv = J / m
  VelocityChange,  // m/s, now, mass ignored
};

struct BodyDef {
  BodyType type = BodyType::Dynamic;
  Pose pose;          // of the body's origin (not of its centre of mass)
  float mass = 1.0f;  // kg, dynamic bodies only
  bool useGravity = true;
  glm::vec3 linearVelocity{0.0f};         // m/s
  glm::vec3 angularVelocity{0.0f};        // rad/s, world axes
  float linearDamping = 0.0f;             // 1/s; 0 = none
  float angularDamping = 0.05f;           // 1/s
  std::optional<glm::vec3> centerOfMass;  // local; unset = volume-weighted centre of the solid colliders
  glm::bvec3 freezeRotation{false};       // world axes that never turn
  glm::bvec3 freezePosition{false};       // world axes that never move
  std::string name;                       // for log lines
};

// The solid colliders of one body collide as one Bullet object: the body pairs with others by the union of
// their layers, and takes its friction and restitution from the first of them. Queries and triggers use
// each collider's own layer.
struct ColliderDef {
  ShapeDesc shape;
  Pose local;                // relative to the body's origin
  bool isTrigger = false;    // no contact response, overlaps reported as trigger events
  bool enabled = true;       // a disabled collider is out of the world (no contacts, not seen by queries)
  int layer = 0;             // 0..31
  float friction = 0.6f;     // combined by averaging with the other collider's
  float restitution = 0.0f;  // 0 = no bounce, 1 = elastic; averaged like friction
  std::string name;          // for log lines
};

}  // namespace vl
