#pragma once
// Collision: what OnCollisionEnter / Stay / Exit receive. Seen from the receiving object: `collider` is the
// other object's collider, `thisCollider` the receiver's own.
#include <span>

#include "engine/physics/contacts.h"

namespace vl {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

struct Collision {
  Collider* collider = nullptr;      // the other object's collider
  Collider* thisCollider = nullptr;  // the receiving object's collider that touches it
  Rigidbody* rigidbody = nullptr;    // the other collider's rigidbody; nullptr for a static collider
  // This side's velocity minus the other's at the start of the step (m/s): the impact velocity on enter.
  glm::vec3 relativeVelocity{0.0f};
  // Touching points, normals pointing from the other collider towards this one. Empty on exit. Valid
  // during the call only.
  std::span<const ContactPoint> contacts;

  GameObject& gameObject() const;  // the other collider's object
  Transform& transform() const;
};

}  // namespace vl
