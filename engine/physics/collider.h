#pragma once
// Collider components: a shape on a game object, solid or a trigger. A collider moves with the nearest
// Rigidbody on its object or above it (its attachedRigidbody); without one it is static and follows its own
// transform when moved. Sizes are scaled by the object's lossy scale.
//
// Authored fields are read when the collider enters the physics world (on enable); change them at run time
// through the setters, which apply at once. The object's layer is followed at every fixed step.
//
// Contacts and the lifecycle (the rules the physics system keeps; see physics_system.h):
//   - disabling a collider, or deactivating its object, takes it out of the world at once: every contact it
//     had ends with OnTriggerExit / OnCollisionExit, delivered right then to the other object (and to this
//     object's components that are still enabled), so counters of what is inside a trigger never go stale;
//   - destroying it does the same (OnDisable comes first), and nothing is delivered to a destroyed component;
//   - enabling it again makes new contacts, entered at the next fixed step.
// The rigidbody a collider moves with is found when it enters the world (and again when a Rigidbody above
// it is added or removed); after re-parenting it under another rigidbody, disable and enable it.
#include <string>

#include "engine/core/component.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/shape.h"

namespace vl {

class PhysicsSystem;
class Rigidbody;

class Collider : public Component {
 public:
  // Authored.
  bool isTrigger = false;
  glm::vec3 center{0.0f};   // shape centre in the object's local space (scaled with it)
  float friction = 0.6f;    // 0 = ice; combined with the other collider's by averaging
  float bounciness = 0.0f;  // 0..1

  void SetIsTrigger(bool trigger);
  void SetCenter(glm::vec3 localCenter);
  void SetMaterial(float friction, float bounciness);

  // The rigidbody it moves with; nullptr for a static collider.
  Rigidbody* attachedRigidbody() const;
  // World AABB of the shape where the transform is now; empty (zero size at the object) when the collider
  // is not active and enabled.
  Bounds bounds() const;
  // The point of the shape nearest to `point`, where the transform is now; `point` itself when inside.
  glm::vec3 ClosestPoint(glm::vec3 point) const;

  ShapeDesc WorldShape() const;              // the shape with the lossy scale applied
  Pose ShapeWorldPose() const;               // where the shape's centre is, and its rotation
  virtual ShapeDesc LocalShape() const = 0;  // the authored shape, unscaled

  ColliderHandle handle() const { return handle_; }  // in the scene's physics world; null when out of it

  // Final: they keep the collider's place in the world; a subclass that skipped them would leave stale
  // contacts.
  void OnEnable() final;
  void OnDisable() final;
  void OnDestroy() final;

 protected:
  void ShapeChanged();  // subclasses call this when a size setter changes the shape

 private:
  friend class PhysicsSystem;
  PhysicsSystem* system_ = nullptr;
  ColliderHandle handle_;
  BodyHandle ownBody_;             // the static body of a collider without a rigidbody
  Rigidbody* attached_ = nullptr;  // while in the world
  uint64_t syncedChange_ = 0;      // transform change count last pushed to the world
  int pushedLayer_ = -1;
  Pose pushedLocal_;
  int index_ = -1;  // in the system's collider list
};

class BoxCollider final : public Collider {
 public:
  glm::vec3 size{1.0f};  // full extents, metres before scaling
  void SetSize(glm::vec3 size);
  ShapeDesc LocalShape() const override { return ShapeDesc::Box(size); }
};

class SphereCollider final : public Collider {
 public:
  float radius = 0.5f;  // scaled by the largest axis of the lossy scale
  void SetRadius(float radius);
  ShapeDesc LocalShape() const override { return ShapeDesc::Sphere(radius); }
};

// A capsule along the object's Y axis.
class CapsuleCollider final : public Collider {
 public:
  float radius = 0.5f;  // scaled by the larger of the X and Z scales
  float height = 2.0f;  // total length including the caps, scaled by Y
  void SetRadius(float radius);
  void SetHeight(float height);
  ShapeDesc LocalShape() const override { return ShapeDesc::Capsule(radius, height); }
};

// A flat ground: its surface spans size.x by size.y on the object's XZ plane at the centre, with a thin slab
// below it (the shape of an editor's 10 x 10 plane mesh).
class PlaneCollider final : public Collider {
 public:
  glm::vec2 size{10.0f, 10.0f};  // along X and Z
  float thickness = 0.1f;        // metres below the surface
  void SetSize(glm::vec2 size);
  ShapeDesc LocalShape() const override { return ShapeDesc::Plane(size.x, size.y, thickness); }
};

}  // namespace vl
