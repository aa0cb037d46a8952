// Collider and Rigidbody: the component side. They hold their world handles and forward to the scene's
// PhysicsSystem, which does the bookkeeping.
#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"

namespace vl {

// ======================================== Collider ========================================

void Collider::OnEnable() { PhysicsSystem::Of(scene()).AddCollider(*this); }
// `system_` stays null until AddCollider or a setter path has run, and RemoveCollider returns at
// once without a handle, so a disable followed by a destroy removes the collider only once.
void Collider::OnDisable() {
  if (system_) system_->RemoveCollider(*this);
}
void Collider::OnDestroy() {
  if (system_) system_->RemoveCollider(*this);
}

// The field is written even while the collider is out of the world: AddCollider reads it into the
// ColliderDef later. A set `handle_` implies a set `system_`, since AddCollider assigns that
// first.
void Collider::SetIsTrigger(bool trigger) {
  isTrigger = trigger;
  if (handle_) system_->world().SetColliderTrigger(handle_, trigger);
}

void Collider::SetCenter(glm::vec3 localCenter) {
  center = localCenter;
  ShapeChanged();
}

void Collider::SetMaterial(float f, float b) {
  friction = f;
  bounciness = b;
  if (handle_) system_->world().SetColliderMaterial(handle_, f, b);
}

// PushCollider recomputes both world shape and pose, so one path serves centre, size, radius and
// height.
void Collider::ShapeChanged() {
  if (handle_) system_->PushCollider(*this);
}

// In the world this is the body the collider was really added to, nullptr for a static one.
// Outside it the parents are searched, starting with the own object.
Rigidbody* Collider::attachedRigidbody() const {
  return handle_ ? attached_ : PhysicsSystem::FindRigidbody(gameObject());
}

ShapeDesc Collider::WorldShape() const {
  ShapeDesc s = LocalShape();
  // Absolute, so a mirrored object (scale -2) still gets positive sizes. A sphere can't stretch
  // and takes the largest axis: radius 0.5 under scale (1, 3, 2) becomes 1.5. A capsule of radius
  // 0.5 and height 2 under (2, 3, 1) gets radius 1 and height 6.
  const glm::vec3 k = glm::abs(transform().lossyScale());
  switch (s.type) {
    case ShapeType::Box:
    case ShapeType::Plane:
      s.size *= k;
      break;
    case ShapeType::Sphere:
      s.radius *= std::max({k.x, k.y, k.z});
      break;
    case ShapeType::Capsule:
      s.radius *= std::max(k.x, k.z);
      s.height *= k.y;
      break;
  }
  return s;
}

Pose Collider::ShapeWorldPose() const { return {transform().TransformPoint(center), transform().rotation()}; }

// A collider that is off yields a zero-size box at its object's position, ignoring `center`.
Bounds Collider::bounds() const {
  if (!isActiveAndEnabled()) {
    const glm::vec3 p = transform().position();
    return {p, p};
  }
  return ShapeBounds(SanitizeShape(WorldShape()), ShapeWorldPose());
}

glm::vec3 Collider::ClosestPoint(glm::vec3 point) const {
  // NaN or infinity comes back unchanged, before it can enter the shape arithmetic.
  if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z)) return point;
  return ClosestPointOnShape(SanitizeShape(WorldShape()), ShapeWorldPose(), point);
}

void BoxCollider::SetSize(glm::vec3 s) {
  size = s;
  ShapeChanged();
}

void SphereCollider::SetRadius(float r) {
  radius = r;
  ShapeChanged();
}

void CapsuleCollider::SetRadius(float r) {
  radius = r;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float h) {
  height = h;
  ShapeChanged();
}

void PlaneCollider::SetSize(glm::vec2 s) {
  size = s;
  ShapeChanged();
}

// ======================================== Rigidbody ========================================

PhysicsSystem& Rigidbody::System() {
  // Creates the body on demand, so setters work before OnEnable. Setters store their field first:
  // if EnsureBody builds the body here, Definition already sees the new value, and the world call
  // that follows merely repeats it.
  if (!system_) system_ = &PhysicsSystem::Of(scene());
  system_->EnsureBody(*this);
  return *system_;
}

// Leaves the pose out; EnsureBody fills it in from the transform.
BodyDef Rigidbody::Definition() const {
  BodyDef d;
  d.type = isKinematic ? BodyType::Kinematic : BodyType::Dynamic;
  d.mass = mass;
  d.useGravity = useGravity;
  d.linearDamping = drag;
  d.angularDamping = angularDrag;
  if (!automaticCenterOfMass) d.centerOfMass = centerOfMass;
  d.freezePosition = {freezePositionX, freezePositionY, freezePositionZ};
  d.freezeRotation = {freezeRotationX, freezeRotationY, freezeRotationZ};
  d.name = gameObject().name();
  return d;
}

void Rigidbody::OnEnable() {
  if (!system_) system_ = &PhysicsSystem::Of(scene());
  system_->EnableBody(*this);
}
// The body stays in the world, switched off, and keeps its handle; only OnDestroy gives it up.
void Rigidbody::OnDisable() {
  if (system_) system_->DisableBody(*this);
}
void Rigidbody::OnDestroy() {
  if (system_) system_->DestroyBody(*this);
}

// Reading never creates a body, unlike the setters: without a system the answer is zero.
glm::vec3 Rigidbody::velocity() const {
  return system_ ? system_->world().GetLinearVelocity(handle_) : glm::vec3(0.0f);
}
// The object expression is evaluated before the arguments, so `handle_` is read after System() may
// have assigned it.
void Rigidbody::SetVelocity(glm::vec3 v) { System().world().SetLinearVelocity(handle_, v); }
glm::vec3 Rigidbody::angularVelocity() const {
  return system_ ? system_->world().GetAngularVelocity(handle_) : glm::vec3(0.0f);
}
void Rigidbody::SetAngularVelocity(glm::vec3 w) { System().world().SetAngularVelocity(handle_, w); }
void Rigidbody::AddForce(glm::vec3 f, ForceMode mode) { System().world().AddForce(handle_, f, mode); }
void Rigidbody::AddForceAtPosition(glm::vec3 f, glm::vec3 p, ForceMode mode) {
  System().world().AddForceAtPosition(handle_, f, p, mode);
}
void Rigidbody::AddTorque(glm::vec3 t, ForceMode mode) { System().world().AddTorque(handle_, t, mode); }

void Rigidbody::SetIsKinematic(bool kinematic) {
  isKinematic = kinematic;
  PhysicsSystem& s = System();
  s.world().SetBodyType(handle_, kinematic ? BodyType::Kinematic : BodyType::Dynamic);
  // A dynamic body has no target to follow. Flag and list entry go together: the flag holds back
  // PushBody, and the entry makes OnFixedStep write the pose back.
  if (!kinematic) {
    hasMoveTarget_ = false;
    std::erase(s.moveTargets_, this);
  }
}

void Rigidbody::SetUseGravity(bool on) {
  useGravity = on;
  System().world().SetUseGravity(handle_, on);
}

void Rigidbody::SetMass(float kg) {
  mass = kg;
  System().world().SetMass(handle_, kg);
}

void Rigidbody::SetDrag(float d, float angular) {
  drag = d;
  angularDrag = angular;
  System().world().SetDamping(handle_, d, angular);
}

void Rigidbody::SetFreezeRotation(glm::bvec3 axes) {
  freezeRotationX = axes.x;
  freezeRotationY = axes.y;
  freezeRotationZ = axes.z;
  System().world().SetFreezeRotation(handle_, axes);
}

void Rigidbody::SetFreezePosition(glm::bvec3 axes) {
  freezePositionX = axes.x;
  freezePositionY = axes.y;
  freezePositionZ = axes.z;
  System().world().SetFreezePosition(handle_, axes);
}

// nullopt switches to the automatic centre; the stored `centerOfMass` keeps its old value, which
// Definition then ignores.
void Rigidbody::SetCenterOfMass(std::optional<glm::vec3> local) {
  automaticCenterOfMass = !local;
  if (local) centerOfMass = *local;
  System().world().SetCenterOfMass(handle_, local);
}

// The world's pose, not the transform's: after a direct transform change the two differ until the
// next sync pushes it.
glm::vec3 Rigidbody::position() const {
  return system_ && system_->world().IsValid(handle_) ? system_->world().GetPose(handle_).position
                                                      : transform().position();
}

glm::quat Rigidbody::rotation() const {
  return system_ && system_->world().IsValid(handle_) ? system_->world().GetPose(handle_).rotation
                                                      : transform().rotation();
}

glm::vec3 Rigidbody::worldCenterOfMass() const {
  return system_ ? system_->world().GetWorldCenterOfMass(handle_) : transform().position();
}

void Rigidbody::MovePosition(glm::vec3 p) {
  PhysicsSystem& s = System();
  // A body that isn't kinematic is teleported at once, keeping its rotation.
  if (s.world().GetBodyType(handle_) != BodyType::Kinematic) {
    s.world().SetPose(handle_, {p, rotation()});
    return;
  }
  // The first move since the last step starts from the current pose, later ones edit the same
  // target. MovePosition followed by MoveRotation thus yields both changes, and the body is listed
  // once.
  if (!hasMoveTarget_) {
    moveTarget_ = s.world().GetPose(handle_);
    hasMoveTarget_ = true;
    if (registered_) s.moveTargets_.push_back(this);
  }
  moveTarget_.position = p;
  s.world().SetKinematicTarget(handle_, moveTarget_);
}

void Rigidbody::MoveRotation(glm::quat r) {
  PhysicsSystem& s = System();
  if (s.world().GetBodyType(handle_) != BodyType::Kinematic) {
    s.world().SetPose(handle_, {position(), r});
    return;
  }
  // Same shared target as in MovePosition, so a position requested earlier in this step survives.
  if (!hasMoveTarget_) {
    moveTarget_ = s.world().GetPose(handle_);
    hasMoveTarget_ = true;
    if (registered_) s.moveTargets_.push_back(this);
  }
  moveTarget_.rotation = r;
  s.world().SetKinematicTarget(handle_, moveTarget_);
}

bool Rigidbody::IsSleeping() const { return system_ && system_->world().IsSleeping(handle_); }

bool Rigidbody::WeldTo(Rigidbody& holder) {
  // Both bodies must already exist in the same system; nothing is created here.
  if (!system_ || !handle_ || holder.system_ != system_ || !holder.handle_) return false;
  if (!system_->world().Weld(handle_, holder.handle_)) return false;
  weldHolder_ = &holder;
  // RidesAlong compares the local pose with this one to tell a rider carried by its holder from
  // one that was moved by hand.
  system_->NoteRiderPose(*this);
  return true;
}
void Rigidbody::ReserveWelds(int count) {
  if (system_ && handle_) system_->world().ReserveWelds(handle_, count);
}
// `weldHolder_` is left set: RidesAlong asks the world about the weld before following it, and
// PushBody clears it.
void Rigidbody::Unweld() {
  if (system_ && handle_) system_->world().Unweld(handle_);
}
bool Rigidbody::IsWelded() const { return system_ && handle_ && system_->world().IsWelded(handle_); }
void Rigidbody::WakeUp() { System().world().WakeUp(handle_); }

}  // namespace vl
