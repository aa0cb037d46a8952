#pragma once
// PhysicsWorld: rigid bodies, colliders, contact events and queries over a Bullet discrete dynamics world.
//
// Sections: world and step | bodies | colliders | queries.
//
// Handles are generation-checked: calls with a stale or null handle do nothing and getters return defaults,
// so IsValid() is the way to ask. Inputs that are not finite (NaN or infinite positions, velocities, forces)
// are ignored, keeping the previous value, and logged once per body. Degenerate shape sizes are clamped to
// kMinShapeSize and logged once per collider.
//
// Determinism: Step(dt) advances exactly one step of dt with no interpolation, and nothing in the world
// depends on addresses or wall-clock time, so two worlds given the same calls produce bit-identical states.
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/physics/body_def.h"
#include "engine/physics/contacts.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/shape.h"

namespace vl {

class PhysicsWorld {
 public:
  explicit PhysicsWorld(glm::vec3 gravity = {0.0f, -9.81f, 0.0f});  // m/s^2
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // ======================================== World and step ========================================

  void SetGravity(glm::vec3 gravity);  // wakes every dynamic body that uses gravity
  glm::vec3 gravity() const;
  void SetLayers(const PhysicsLayers& layers);  // names and collision matrix; takes effect at once
  const PhysicsLayers& layers() const;

  // One fixed step of `dt` seconds (usually 0.02): kinematic targets are applied, bodies integrate, contacts
  // are detected and the contact events of this step replace the previous ones. dt <= 0 or not finite does
  // nothing (logged once).
  void Step(float dt);
  // Rebuilds the bodies changed since the last step now (every step and query does it first anyway): for a
  // level's load, so that the world's storage grows to what is live while nobody plays.
  void ApplyChanges();
  // Room in the pair bookkeeping for `objects` collision objects beyond those in the world, and `hubs`
  // partner lists of `hubPartners` (grounds and volumes that many pieces touch at once), so that pairs found
  // in play reuse kept storage. Asking again for the same adds nothing.
  void ReservePairs(int objects, int hubs, int hubPartners);
  // A kinematic body that no target or pose has moved for this long (seconds of steps) falls asleep, with
  // its triggers, keeping its contacts; a target, a pose or a rebuild wakes it. Default 0.1 s; negative or
  // not finite is ignored (logged).
  void SetKinematicSleepDelay(float seconds);
  float kinematicSleepDelay() const;
  const ContactEvents& events() const;              // of the last Step (see contacts.h for the rules)
  std::span<const BodyHandle> movedBodies() const;  // dynamic bodies that were awake during the last Step
  uint64_t stepCount() const;
  // Bodies taken out of the world and built again since it was made (kind, layer, shape kind or collider
  // changes). Each costs the body's pairs and contacts; frames that rebuild nothing keep this still.
  uint64_t rebuildCount() const;

  // ======================================== Bodies ========================================

  BodyHandle CreateBody(const BodyDef& def);
  // Destroys the body and its colliders. Their ended contacts go to `ended`, or into the next step's exits.
  void DestroyBody(BodyHandle body, EndedContacts* ended = nullptr);
  // Room for bodies and colliders still to come (a level's switched-off buildings, made while it loads):
  // free slots, Bullet bodies and motion states, and box and sphere shapes, which later bodies and colliders
  // take, rebuilt in place, instead of allocating. What destroyed ones leave is kept the same way, as far
  // as the room reserved goes.
  void Reserve(int bodies, int boxes, int spheres);
  bool IsValid(BodyHandle body) const;
  int bodyCount() const;

  // A disabled body and its colliders leave the world (no contacts, no queries) and keep their state.
  void SetBodyEnabled(BodyHandle body, bool enabled, EndedContacts* ended = nullptr);
  bool IsBodyEnabled(BodyHandle body) const;
  BodyType GetBodyType(BodyHandle body) const;
  void SetBodyType(BodyHandle body, BodyType type);  // to static or kinematic zeroes the velocities
  void* GetBodyUserData(BodyHandle body) const;
  void SetBodyUserData(BodyHandle body, void* data);

  Pose GetPose(BodyHandle body) const;  // of the body's origin
  // Teleports: the body is there now and gains no velocity from the move (the way to place any body).
  void SetPose(BodyHandle body, const Pose& pose);
  // Kinematic bodies: the pose the body reaches in the next Step, moving with the velocity that implies,
  // so it pushes dynamic bodies. Ignored for other body types.
  void SetKinematicTarget(BodyHandle body, const Pose& pose);

  glm::vec3 GetLinearVelocity(BodyHandle body) const;    // m/s; for kinematic bodies, from the last move
  glm::vec3 GetAngularVelocity(BodyHandle body) const;   // rad/s
  void SetLinearVelocity(BodyHandle body, glm::vec3 v);  // dynamic bodies; frozen axes stay 0
  void SetAngularVelocity(BodyHandle body, glm::vec3 w);
  glm::vec3 GetPointVelocity(BodyHandle body, glm::vec3 worldPoint) const;

  void AddForce(BodyHandle body, glm::vec3 force,
                ForceMode mode = ForceMode::Force);  // at the centre of mass
  void AddForceAtPosition(BodyHandle body, glm::vec3 force, glm::vec3 worldPoint,
                          ForceMode mode = ForceMode::Force);
  void AddTorque(BodyHandle body, glm::vec3 torque, ForceMode mode = ForceMode::Force);  // N*m, world axes

  float GetMass(BodyHandle body) const;
  void SetMass(BodyHandle body, float kg);  // not finite or <= 0 is ignored
  bool GetUseGravity(BodyHandle body) const;
  void SetUseGravity(BodyHandle body, bool on);
  // Local centre of mass; nullopt = the volume-weighted centre of the solid colliders.
  void SetCenterOfMass(BodyHandle body, std::optional<glm::vec3> local);
  glm::vec3 GetCenterOfMass(BodyHandle body) const;  // local, as resolved
  glm::vec3 GetWorldCenterOfMass(BodyHandle body) const;
  void SetFreezeRotation(BodyHandle body, glm::bvec3 axes);  // world axes that never turn
  void SetFreezePosition(BodyHandle body, glm::bvec3 axes);  // world axes that never move
  // Fraction of the velocity lost per second, in [0, 1]: v *= (1 - damping)^dt.
  void SetDamping(BodyHandle body, float linear, float angular);
  bool IsSleeping(BodyHandle body) const;
  void WakeUp(BodyHandle body);

  // Welding: a kinematic body frozen onto a holder (a kinematic or static body) rides as part of the
  // holder's shape, so the broadphase sees one object for the holder and all it carries (a pile of pieces on
  // a moving vehicle). The welded body keeps its handle, colliders, contacts (reported per collider as
  // before) and queries; its pose follows the holder, and its kinematic targets move it on the holder. A
  // change that rebuilds the welded body (its type, enabling, a collider's kind, layer or local pose, a
  // collider added or destroyed) and destroying it end the weld first: it is a body of its own again, where
  // the holder carried it. Disabling, destroying or simulating the holder ends all its welds. False when
  // nothing was done: the body is not kinematic and enabled, has no solid collider or has a trigger, or the
  // holder is dynamic, disabled or welded itself.
  bool Weld(BodyHandle body, BodyHandle holder);
  // Makes `holder` ready to carry `count` welded colliders: its lists have the room, and its shape is a
  // compound from now on (for a level's load, so the first welds in play change nothing but the compound).
  void ReserveWelds(BodyHandle holder, int count);
  void Unweld(BodyHandle body);
  bool IsWelded(BodyHandle body) const;
  int WeldedCount(BodyHandle holder) const;

  // ======================================== Colliders ========================================

  ColliderHandle CreateCollider(BodyHandle body, const ColliderDef& def);  // null handle for a stale body
  void DestroyCollider(ColliderHandle collider, EndedContacts* ended = nullptr);
  bool IsValid(ColliderHandle collider) const;
  int colliderCount() const;

  BodyHandle GetColliderBody(ColliderHandle collider) const;
  uint64_t GetColliderId(ColliderHandle collider) const;  // stable id, unique within the world
  void* GetColliderUserData(ColliderHandle collider) const;
  void SetColliderUserData(ColliderHandle collider, void* data);

  // A disabled collider leaves the world; its current contacts end at once (handed to `ended`, or reported
  // as exits by the next step). Enabling it again starts new contacts at the next step.
  void SetColliderEnabled(ColliderHandle collider, bool enabled, EndedContacts* ended = nullptr);
  bool IsColliderEnabled(ColliderHandle collider) const;
  void SetColliderTrigger(ColliderHandle collider, bool isTrigger);
  bool IsColliderTrigger(ColliderHandle collider) const;
  void SetColliderShape(ColliderHandle collider, const ShapeDesc& shape);
  ShapeDesc GetColliderShape(ColliderHandle collider) const;  // as sanitised
  void SetColliderLocalPose(ColliderHandle collider, const Pose& local);
  Pose GetColliderLocalPose(ColliderHandle collider) const;
  void SetColliderLayer(ColliderHandle collider, int layer);
  int GetColliderLayer(ColliderHandle collider) const;
  void SetColliderMaterial(ColliderHandle collider, float friction, float restitution);

  Pose GetColliderWorldPose(ColliderHandle collider) const;
  // World AABB of the collider; empty (zero size at its position) while it or its body is disabled.
  Bounds GetColliderBounds(ColliderHandle collider) const;
  // The collider's point nearest to `point`; `point` itself when inside. Exact for every shape.
  glm::vec3 ClosestPoint(ColliderHandle collider, glm::vec3 point) const;

  // ======================================== Queries ========================================
  // Queries see enabled colliders in enabled bodies whose layer is in the filter's mask. `direction` need
  // not be unit length; a zero direction or a maxDistance <= 0 finds nothing. Rays and sweeps ignore
  // colliders that contain their origin (except SphereCastAll, see below). Ties are broken by collider id.

  bool Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, RayHit& hit,
               QueryFilter filter = {}) const;
  // Every hit, sorted by distance; `hits` is cleared first and keeps its capacity. Returns the count.
  int RaycastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance, std::vector<RayHit>& hits,
                 QueryFilter filter = {}) const;
  // The first collider a sphere of `radius` meets; colliders it overlaps at the start are skipped.
  bool SphereCast(glm::vec3 origin, float radius, glm::vec3 direction, float maxDistance, RayHit& hit,
                  QueryFilter filter = {}) const;
  // Every collider the swept sphere meets, sorted by distance; those overlapping at the start come first
  // with distance 0, normal = -direction and point = their closest point to the origin.
  int SphereCastAll(glm::vec3 origin, float radius, glm::vec3 direction, float maxDistance,
                    std::vector<RayHit>& hits, QueryFilter filter = {}) const;
  // Colliders overlapping the sphere (touching counts), in collider id order, written to `out`. Returns how
  // many were written (at most out.size()).
  int OverlapSphere(glm::vec3 center, float radius, std::span<ColliderHandle> out,
                    QueryFilter filter = {}) const;
  // Colliders overlapping the box of `halfExtents` (metres) turned by `rotation` around `center` (touching
  // counts), in collider id order, as OverlapSphere. Negative or non-finite sizes find nothing.
  int OverlapBox(glm::vec3 center, glm::vec3 halfExtents, glm::quat rotation, std::span<ColliderHandle> out,
                 QueryFilter filter = {}) const;

  struct Impl;  // the internals (world_impl.h); named here so the implementation files can reach it

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace vl
