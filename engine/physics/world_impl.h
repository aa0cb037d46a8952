#pragma once
// Internals of PhysicsWorld (not a public header): the slots behind the handles and the Bullet objects.
//
// How colliders map onto Bullet:
// - Every body owns one btRigidBody. Its solid colliders form its shape: the collider's own shape when there
//   is one solid collider placed at the centre of mass, otherwise a btCompoundShape with one child per solid
//   collider (child i -> `childCollider[i]`). A body with no solid collider keeps a placeholder shape and
//   collides with nothing.
// - Every trigger collider is its own btCollisionObject without contact response that follows its body.
//   Triggers as separate objects (rather than compound children) let one body carry solid and trigger
//   colliders at once, which the vehicle's shovel volumes need.
// - btCollisionObject user indices: index = owning body slot, index2 = collider slot for a trigger object,
//   -1 for a body's rigid body.
// - Structural changes (shape, trigger flag, enable, layer, body type, centre of mass) only mark the body
//   dirty; Flush() rebuilds dirty bodies (remove from the world, rebuild, add back) before a step or query.
// - Welds: a kinematic body welded onto a holder leaves Bullet's world; its solid colliders are children of
//   the holder's compound (after the holder's own, `ownChildren`), placed by `weldLocal`, and the holder's
//   `childCollider` maps them back, so contacts and queries still name the welded body's colliders. After
//   each step the welded body's transform is set from the holder's. Taking a welded body out of the world
//   (RemoveFromWorld, which every rebuild and destruction does) takes it off its holder first. The holder's
//   bounds are measured again once per Flush, however many of its children left or moved since: measuring
//   visits every child, and a sale takes a few thousand pieces off in one frame.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/physics/body_def.h"
#include "engine/physics/contacts.h"
#include "engine/physics/pair_cache.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/shape.h"
#include "engine/physics/sphere_box_algorithm.h"

namespace vl::physics_detail {

constexpr float kSolidTouchSlop = 0.01f;  // metres: solid colliders this close count as touching
constexpr float kMaxQueryDistance = 1.0e5f;

// Bullet reads a kinematic body's pose from its motion state at the start of each step and derives the
// body's velocity from the change, so a kinematic body pushes what it moves into.
class KinematicMotionState final : public btMotionState {
 public:
  void getWorldTransform(btTransform& out) const override { out = transform; }
  void setWorldTransform(const btTransform& in) override { transform = in; }
  btTransform transform = btTransform::getIdentity();
};

enum NonFiniteInput : uint8_t {
  kBadPose = 1,
  kBadVelocity = 2,
  kBadForce = 4,
  kBadMass = 8,
  kBadState = 16,
  kBadValue = 32,
};

struct BodySlot {
  uint32_t generation = 1;
  bool alive = false;
  uint64_t id = 0;
  std::string name;
  void* userData = nullptr;

  BodyType type = BodyType::Dynamic;
  float mass = 1.0f;
  bool useGravity = true;
  bool enabled = true;
  std::optional<glm::vec3> comOverride;
  glm::bvec3 freezeRotation{false};
  glm::bvec3 freezePosition{false};
  float linearDamping = 0.0f;
  float angularDamping = 0.05f;

  std::unique_ptr<btRigidBody> rb;
  std::unique_ptr<KinematicMotionState> motion;  // made with the body; in use while it is kinematic
  std::unique_ptr<btCompoundShape> compound;     // when the solid shape is compound
  std::vector<uint32_t> colliders;               // attached collider slots, in creation order
  std::vector<uint32_t> childCollider;           // solid shape child index -> collider slot
  std::vector<uint32_t> triggers;                // enabled trigger colliders (in the world with the body)
  glm::vec3 com{0.0f};                           // resolved local centre of mass
  bool inWorld = false;
  bool dirty = false;
  bool triggersAsleep = false;  // a kinematic body's trigger objects were put to sleep with it
  float stillTime = 0.0f;       // a kinematic body: seconds of steps since it was last moved or rebuilt
  bool hasSolid = false;

  bool hasTarget = false;
  Pose target;  // pending kinematic target (of the origin)

  static constexpr uint32_t kNoHolder = 0xFFFFFFFFu;
  uint32_t weldedTo = kNoHolder;                       // the holder's slot while welded
  btTransform weldLocal = btTransform::getIdentity();  // the origin in the holder's origin frame
  bool carries = false;          // a holder: its shape is a compound that takes welded children
  uint32_t ownChildren = 0;      // a holder: compound children that are its own colliders
  std::vector<uint32_t> welded;  // a holder: the bodies welded onto it
  bool boundsStale = false;      // a holder: children left or moved since its bounds were last measured

  bool activeAtStepStart = false;
  glm::vec3 stepStartVelocity{0.0f};
  btTransform lastGood;
  uint8_t loggedBadInput = 0;
};

struct ColliderSlot {
  uint32_t generation = 1;
  bool alive = false;
  uint64_t id = 0;
  std::string name;
  void* userData = nullptr;

  uint32_t body = 0;
  ShapeDesc shape;  // sanitised
  Pose local;
  bool trigger = false;
  bool enabled = true;
  int layer = 0;
  float friction = 0.6f;
  float restitution = 0.0f;
  bool loggedDegenerate = false;

  std::unique_ptr<btCollisionShape> btShape;
  std::unique_ptr<btCollisionObject> triggerObject;  // while a trigger
};

// A tracked pair of touching colliders, keyed by the stable ids (idA < idB).
struct TrackedPair {
  uint64_t idA = 0, idB = 0;
  uint32_t a = 0, b = 0;  // collider slots
  bool operator<(const TrackedPair& o) const { return idA != o.idA ? idA < o.idA : idB < o.idB; }
  bool SameKey(const TrackedPair& o) const { return idA == o.idA && idB == o.idB; }
};

// One manifold's worth of touching points between two colliders, before sorting.
struct Candidate {
  TrackedPair pair;
  bool trigger = false;
  uint32_t seq = 0;  // manifold order: keeps the sort total, so merging is deterministic
  uint32_t firstPoint = 0, pointCount = 0;  // into Impl::scratchPoints
};

// The dynamics world, with bounds updated only for objects that can have moved (see physics_world.cpp).
class BoundsWorld final : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  void updateAabbs() override;
};

struct PairFilter final : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

}  // namespace vl::physics_detail

namespace vl {

struct PhysicsWorld::Impl {
  Impl(glm::vec3 gravity);
  ~Impl();

  // --- Bullet (declared before the slots: the slots' objects are removed from the world in ~Impl first)
  physics_detail::PairFilter filter;
  physics_detail::IndexedPairCache pairCache;     // outlives the broadphase that uses it
  physics_detail::SphereBoxCreateFunc sphereBox;  // outlives the dispatcher
  btSphereShape placeholder{0.05f};
  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;

  // --- Slots
  std::vector<physics_detail::BodySlot> bodies;
  std::vector<physics_detail::ColliderSlot> colliders;
  std::vector<uint32_t> freeBodies, freeColliders;
  std::vector<uint32_t> dirtyBodies;
  std::vector<uint32_t> staleHolders;  // holders whose compound bounds wait for the next Flush
  uint64_t nextId = 1;
  int liveBodies = 0, liveColliders = 0;

  // --- Kept for bodies and colliders to come (Reserve, and what destroyed ones leave), each list up to the
  // room Reserve gave it: taken and rebuilt in place, they cost no allocation.
  std::vector<std::unique_ptr<btRigidBody>> spareRigidBodies;
  std::vector<std::unique_ptr<physics_detail::KinematicMotionState>> spareMotions;
  std::vector<std::unique_ptr<btBoxShape>> spareBoxes;
  std::vector<std::unique_ptr<btSphereShape>> spareSpheres;
  std::unique_ptr<btRigidBody> TakeRigidBody(const btRigidBody::btRigidBodyConstructionInfo& info);
  std::unique_ptr<physics_detail::KinematicMotionState> TakeMotion();
  void KeepBodyParts(physics_detail::BodySlot& b);  // its rigid body and motion state, when there is room
  void KeepShape(physics_detail::ColliderSlot& c);  // its box or sphere, when there is room

  PhysicsLayers layers;
  glm::vec3 gravity;
  uint64_t steps = 0;
  uint64_t rebuilds = 0;
  bool loggedBadStep = false;
  float kinematicSleepDelay = 0.1f;  // seconds; see PhysicsWorld::SetKinematicSleepDelay

  // --- Contacts
  std::vector<physics_detail::TrackedPair> triggerPairs, solidPairs;  // touching after the last step
  std::vector<physics_detail::TrackedPair> nextTriggerPairs, nextSolidPairs;
  std::vector<physics_detail::Candidate> candidates;
  std::vector<ContactPoint> scratchPoints;
  std::vector<std::pair<uint32_t, uint32_t>> pointRanges;  // per next solid pair: first point, count
  EndedContacts pendingExits;  // removals nobody asked to receive; reported by the next step
  ContactEvents events;
  std::vector<BodyHandle> moved;

  // --- Query scratch
  mutable std::vector<RayHit> scratchHits;
  mutable std::vector<std::pair<uint64_t, ColliderHandle>> scratchOverlaps;

  // --- Helpers (world.cpp)
  physics_detail::BodySlot* Body(BodyHandle h);
  const physics_detail::BodySlot* Body(BodyHandle h) const;
  physics_detail::ColliderSlot* Collider(ColliderHandle h);
  const physics_detail::ColliderSlot* Collider(ColliderHandle h) const;
  BodyHandle BodyHandleOf(uint32_t slot) const { return {slot, bodies[slot].generation}; }
  ColliderHandle ColliderHandleOf(uint32_t slot) const { return {slot, colliders[slot].generation}; }

  void MarkDirty(uint32_t body);
  void Flush();
  void Rebuild(uint32_t body);
  void RemoveFromWorld(uint32_t body);
  void WakeNear(const btCollisionObject& object);
  void SetTriggersAsleep(physics_detail::BodySlot& b, bool asleep);
  void WakeKinematic(physics_detail::BodySlot& b);  // after a move: the body and its triggers test again
  void TakeOffHolder(uint32_t body);                // a welded body's children leave its holder
  void UnweldAll(uint32_t holder);                  // every welded body becomes a body of its own again
  void MoveWelded(uint32_t body, const btTransform& local);  // a welded body's new place on its holder
  void FollowHolders();                                      // welded bodies' transforms from their holders
  void MarkBoundsStale(uint32_t holder);  // its compound's bounds are measured again at the next Flush
  void RefreshHolderBounds();
  Pose OriginPose(const physics_detail::BodySlot& b) const;
  btTransform ComTransform(const physics_detail::BodySlot& b, const Pose& origin) const;
  Pose ColliderWorldPose(const physics_detail::ColliderSlot& c) const;
  void SyncTriggers(const physics_detail::BodySlot& b, const btTransform& comTransform);
  void MakeBulletShape(physics_detail::ColliderSlot& c);
  bool ResizeInPlace(uint32_t collider, const ShapeDesc& shape);
  bool Reject(physics_detail::BodySlot& b, uint8_t kind, bool ok,
              const char* what);  // logs "ignored <what>" once per kind

  // --- Contacts (world_contacts.cpp)
  void GatherContacts();
  void EndContactsOf(uint32_t collider, EndedContacts* out);
  glm::vec3 StepVelocity(uint32_t body) const;
};

}  // namespace vl
