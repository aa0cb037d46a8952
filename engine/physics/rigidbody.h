#pragma once
// Rigidbody: makes its object a physics body. Simulated bodies (isKinematic false) fall, collide and are
// pushed, and the physics step writes their pose back to the transform. Kinematic bodies follow their
// transform (or MovePosition): each fixed step they move to where the transform is, with the velocity that
// implies, and push simulated bodies out of the way. The colliders on the object and its children (down to
// the next Rigidbody) move with it.
//
// Authored fields are read when the body is created (its first enable); change them at run time through
// the setters. A disabled Rigidbody takes the body and its colliders out of the world (their contacts end
// as for a disabled collider) and keeps its velocity for when it comes back.
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/physics/body_def.h"
#include "engine/physics/physics_types.h"

namespace vl {

class Collider;
class PhysicsSystem;

class Rigidbody final : public Component {
 public:
  // Authored.
  float mass = 1.0f;          // kg
  float drag = 0.0f;          // share of the velocity lost per second, 0..1
  float angularDrag = 0.05f;  // share of the angular velocity lost per second, 0..1
  bool useGravity = true;
  bool isKinematic = false;
  bool freezePositionX = false, freezePositionY = false, freezePositionZ = false;  // world axes
  bool freezeRotationX = false, freezeRotationY = false, freezeRotationZ = false;  // world axes
  bool automaticCenterOfMass = true;  // from the colliders' volumes; else `centerOfMass`
  glm::vec3 centerOfMass{0.0f};       // local, used when automaticCenterOfMass is false

  glm::vec3 velocity() const;  // m/s
  void SetVelocity(glm::vec3 v);
  glm::vec3 angularVelocity() const;  // rad/s, world axes
  void SetAngularVelocity(glm::vec3 w);
  void AddForce(glm::vec3 force, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(glm::vec3 force, glm::vec3 worldPoint, ForceMode mode = ForceMode::Force);
  void AddTorque(glm::vec3 torque, ForceMode mode = ForceMode::Force);

  void SetIsKinematic(bool kinematic);
  void SetUseGravity(bool on);
  void SetMass(float kg);
  void SetDrag(float drag, float angularDrag);
  void SetFreezeRotation(glm::bvec3 axes);
  void SetFreezePosition(glm::bvec3 axes);
  void SetCenterOfMass(std::optional<glm::vec3> local);  // nullopt = automatic

  // The body's pose as the physics world has it (after the last step, a teleport or a move).
  glm::vec3 position() const;
  glm::quat rotation() const;
  glm::vec3 worldCenterOfMass() const;
  // Kinematic: the pose reached in the next fixed step (the transform follows after it). Simulated: a
  // teleport. Either way the transform is not moved now.
  void MovePosition(glm::vec3 position);
  void MoveRotation(glm::quat rotation);

  bool IsSleeping() const;
  void WakeUp();

  // Welds this kinematic body onto `holder` (kinematic or static, in the same scene), so it rides as part of
  // the holder's shape: one object in the broadphase for a holder and all it carries. Contacts, events and
  // queries are as before; see PhysicsWorld::Weld for what ends a weld (becoming simulated, being disabled
  // or destroyed, a collider's kind changing). False when it cannot be welded.
  bool WeldTo(Rigidbody& holder);
  void ReserveWelds(int count);  // this body will carry up to `count` welded colliders (see PhysicsWorld)
  void Unweld();
  bool IsWelded() const;

  BodyHandle handle() const { return handle_; }
  const std::vector<Collider*>& attachedColliders() const { return colliders_; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class PhysicsSystem;
  friend class Collider;
  BodyDef Definition() const;
  PhysicsSystem& System();

  PhysicsSystem* system_ = nullptr;
  BodyHandle handle_;
  std::vector<Collider*> colliders_;  // in the world, attached to this body
  uint64_t syncedChange_ = 0;         // transform change count last pushed to (or read from) the world
  // While welded: the holder, and this transform's local pose when it was last pushed. A rider whose local
  // pose under the holder's object is unchanged moved only with the holder, which the world does already.
  Rigidbody* weldHolder_ = nullptr;
  glm::vec3 pushedLocalPosition_{0.0f};
  glm::quat pushedLocalRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 pushedLocalScale_{1.0f};
  bool registered_ = false;
  bool hasMoveTarget_ = false;
  Pose moveTarget_;
  int index_ = -1;  // in the system's body list
};

}  // namespace vl
