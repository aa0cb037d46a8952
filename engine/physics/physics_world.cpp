// PhysicsWorld: bodies, colliders and the step. Contacts are in world_contacts.cpp, queries in
// world_queries.cpp; the mapping onto Bullet is described in world_impl.h.
//
// Sections: conversions | Impl (slots, rebuild) | world and step | bodies | colliders
#include "engine/physics/physics_world.h"

#include <BulletCollision/CollisionDispatch/btSphereSphereCollisionAlgorithm.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/core/log.h"
#include "engine/physics/bullet_memory.h"
#include "engine/physics/world_impl.h"

namespace vl {

using physics_detail::BodySlot;
using physics_detail::ColliderSlot;

// ======================================== Conversions ========================================
namespace {

// Manifolds and pair algorithms in Bullet's own pools; a pool miss is a block from bullet_memory, made for
// the level's pieces by ReservePairs. Bullet fills both pools when the world is made: at 16,384 each that was
// about 17 MB written per scene, a third of the start-up; 2,048 covers a level's ordinary contacts.
constexpr int kContactPool = 2048;

btVector3 Bt(glm::vec3 v) { return {v.x, v.y, v.z}; }
glm::vec3 Glm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion Bt(glm::quat q) { return {q.x, q.y, q.z, q.w}; }
glm::quat Glm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
btTransform Bt(const Pose& p) { return btTransform(Bt(p.rotation), Bt(p.position)); }

bool Finite(float f) { return std::isfinite(f); }
bool Finite(glm::vec3 v) { return Finite(v.x) && Finite(v.y) && Finite(v.z); }
bool Finite(const btVector3& v) { return Finite(Glm(v)); }
bool Finite(const btTransform& t) {
  return Finite(t.getOrigin()) && Finite(t.getBasis()[0]) && Finite(t.getBasis()[1]) &&
         Finite(t.getBasis()[2]);
}

// A pose that can be handed to Bullet: finite, with a unit rotation. False when it cannot be repaired.
bool CleanPose(const Pose& in, Pose& out) {
  const glm::quat q = in.rotation;
  if (!Finite(in.position) || !Finite(q.x) || !Finite(q.y) || !Finite(q.z) || !Finite(q.w)) return false;
  const float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  if (len < 1.0e-6f) return false;
  out.position = in.position;
  out.rotation = (len == 1.0f) ? q : q / len;
  return true;
}

btVector3 Factor(glm::bvec3 frozen) {
  return {frozen.x ? 0.0f : 1.0f, frozen.y ? 0.0f : 1.0f, frozen.z ? 0.0f : 1.0f};
}

// The usual engines average friction and bounciness by default; Bullet multiplies them.
btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getFriction() + b->getFriction()) * 0.5f;
}
btScalar AverageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getRestitution() + b->getRestitution()) * 0.5f;
}

const char* ShapeName(ShapeType t) {
  switch (t) {
    case ShapeType::Box:
      return "box";
    case ShapeType::Sphere:
      return "sphere";
    case ShapeType::Capsule:
      return "capsule";
    case ShapeType::Plane:
      return "plane";
  }
  return "?";
}

// Where the Bullet shape of a collider sits relative to the body's origin (a plane's box is centred below
// its surface).
Pose BulletLocal(const ColliderSlot& c) {
  Pose p = c.local;
  if (c.shape.type == ShapeType::Plane)
    p.position += c.local.rotation * glm::vec3(0.0f, -c.shape.size.y * 0.5f, 0.0f);
  return p;
}

void NextGeneration(uint32_t& g) {
  ++g;
  if (g == 0) g = 1;
}

}  // namespace

// Bullet brings the bounds of every active object up to date at each step, and a trigger is kept active for
// good (it must see the sleeping bodies inside it): a level's hundreds of static volumes were measured again
// every step. Static objects move only through SetPose and the shape setters, which update their bounds
// there, so the step leaves them out.
void physics_detail::BoundsWorld::updateAabbs() {
  for (int i = 0; i < m_collisionObjects.size(); ++i) {
    btCollisionObject* o = m_collisionObjects[i];
    if (o->isStaticObject()) continue;
    if (m_forceUpdateAllAabbs || o->isActive()) updateSingleAabb(o);
  }
}

bool physics_detail::PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
      !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
    return false;
  const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
  const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
  if (o0->getUserIndex() == o1->getUserIndex()) return false;  // colliders of one body never pair
  // Solid pairs matter only with a dynamic side: Bullet gives two kinematic or static bodies no response and
  // the contact lists report none. Without this, sand pieces frozen on the moving vehicle (a couple of
  // thousand in a pile) would pair with each other every step for nothing.
  const bool trigger = o0->getUserIndex2() >= 0 || o1->getUserIndex2() >= 0;
  if (!trigger) return !o0->isStaticOrKinematicObject() || !o1->isStaticOrKinematicObject();
  return !(o0->isStaticObject() && o1->isStaticObject());
}

// ======================================== Impl ========================================

PhysicsWorld::Impl::Impl(glm::vec3 g) : gravity(g) {
  physics_detail::InstallBulletMemory();  // done at start-up already; the call keeps its unit linked
  // Bullet's pools at kContactPool each (see there); pairs beyond them take the blocks ReservePairs
  // prefilled.
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = kContactPool;
  info.m_defaultMaxCollisionAlgorithmPoolSize = kContactPool;
  config = std::make_unique<btDefaultCollisionConfiguration>(info);
  dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
  physics_detail::RegisterSphereBoxAlgorithm(*dispatcher, sphereBox);
  broadphase = std::make_unique<btDbvtBroadphase>(&pairCache);
  // Bullet's deferred pair search (one traversal of the trees per step) was tried for the pieces riding the
  // vehicle: about a third cheaper there, but it changes the order pairs are found in, and 3,000 resting
  // stacks that fall asleep with the immediate search then kept each other awake. Stability wins.
  solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  world = std::make_unique<physics_detail::BoundsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                        config.get());
  world->setGravity(Bt(gravity));
  world->setForceUpdateAllAabbs(false);
  staleHolders.reserve(16);  // a few holders (vehicles) at most
  broadphase->getOverlappingPairCache()->setOverlapFilterCallback(&filter);
  gCalculateCombinedFrictionCallback = &AverageFriction;
  gCalculateCombinedRestitutionCallback = &AverageRestitution;
}

PhysicsWorld::Impl::~Impl() {
  for (uint32_t i = 0; i < bodies.size(); ++i)
    if (bodies[i].alive) RemoveFromWorld(i);
}

BodySlot* PhysicsWorld::Impl::Body(BodyHandle h) {
  if (h.generation == 0 || h.index >= bodies.size()) return nullptr;
  BodySlot& b = bodies[h.index];
  return (b.alive && b.generation == h.generation) ? &b : nullptr;
}
const BodySlot* PhysicsWorld::Impl::Body(BodyHandle h) const { return const_cast<Impl*>(this)->Body(h); }

ColliderSlot* PhysicsWorld::Impl::Collider(ColliderHandle h) {
  if (h.generation == 0 || h.index >= colliders.size()) return nullptr;
  ColliderSlot& c = colliders[h.index];
  return (c.alive && c.generation == h.generation) ? &c : nullptr;
}
const ColliderSlot* PhysicsWorld::Impl::Collider(ColliderHandle h) const {
  return const_cast<Impl*>(this)->Collider(h);
}

bool PhysicsWorld::Impl::Reject(BodySlot& b, uint8_t kind, bool finite, const char* what) {
  if (finite) return false;
  if (!(b.loggedBadInput & kind)) {
    b.loggedBadInput |= kind;
    LogWarning(fmt::format("physics: body \"{}\" ignored {}", b.name, what));
  }
  return true;
}

void PhysicsWorld::Impl::MarkDirty(uint32_t body) {
  BodySlot& b = bodies[body];
  // A welded body that changes is a body of its own from now on; the coming rebuild puts it in the world.
  if (b.weldedTo != BodySlot::kNoHolder) TakeOffHolder(body);
  if (b.dirty) return;
  b.dirty = true;
  dirtyBodies.push_back(body);
}

void PhysicsWorld::Impl::Flush() {
  // Rebuilding can mark nothing new, so one pass over the list suffices.
  for (uint32_t body : dirtyBodies)
    if (bodies[body].alive && bodies[body].dirty) Rebuild(body);
  dirtyBodies.clear();
  RefreshHolderBounds();
}

void PhysicsWorld::Impl::MarkBoundsStale(uint32_t holder) {
  BodySlot& h = bodies[holder];
  if (h.boundsStale) return;
  h.boundsStale = true;
  staleHolders.push_back(holder);
}

void PhysicsWorld::Impl::RefreshHolderBounds() {
  for (uint32_t holder : staleHolders) {
    BodySlot& h = bodies[holder];
    if (!h.boundsStale) continue;
    h.boundsStale = false;
    if (!h.alive || !h.compound) continue;
    h.compound->recalculateLocalAabb();
    if (h.inWorld) world->updateSingleAabb(h.rb.get());
  }
  staleHolders.clear();
}

Pose PhysicsWorld::Impl::OriginPose(const BodySlot& b) const {
  const btTransform& x = b.rb->getWorldTransform();
  Pose p;
  p.rotation = Glm(x.getRotation());
  p.position = Glm(x.getOrigin()) - p.rotation * b.com;
  return p;
}

btTransform PhysicsWorld::Impl::ComTransform(const BodySlot& b, const Pose& origin) const {
  return btTransform(Bt(origin.rotation), Bt(origin.position + origin.rotation * b.com));
}

Pose PhysicsWorld::Impl::ColliderWorldPose(const ColliderSlot& c) const {
  const Pose o = OriginPose(bodies[c.body]);
  return {o.position + o.rotation * c.local.position, o.rotation * c.local.rotation};
}

void PhysicsWorld::Impl::SyncTriggers(const BodySlot& b, const btTransform& comTransform) {
  if (b.triggers.empty()) return;
  btTransform origin = comTransform;
  origin.setOrigin(comTransform.getOrigin() - comTransform.getBasis() * Bt(b.com));
  for (uint32_t t : b.triggers)
    colliders[t].triggerObject->setWorldTransform(origin * Bt(BulletLocal(colliders[t])));
}

namespace {
// A kept Bullet object made again in its own storage (the classes' placement new), as new.
template <class T, class... Args>
std::unique_ptr<T> Remake(std::vector<std::unique_ptr<T>>& spares, Args&&... args) {
  if (spares.empty()) return std::make_unique<T>(std::forward<Args>(args)...);
  T* raw = spares.back().release();
  spares.pop_back();
  raw->~T();
  return std::unique_ptr<T>(new (raw) T(std::forward<Args>(args)...));
}

template <class T, class U>
void KeepIfRoom(std::vector<std::unique_ptr<T>>& spares, std::unique_ptr<U>& object) {
  if (object && spares.size() < spares.capacity()) spares.emplace_back(static_cast<T*>(object.release()));
  object.reset();
}
}  // namespace

std::unique_ptr<btRigidBody> PhysicsWorld::Impl::TakeRigidBody(
    const btRigidBody::btRigidBodyConstructionInfo& info) {
  return Remake(spareRigidBodies, info);
}

std::unique_ptr<physics_detail::KinematicMotionState> PhysicsWorld::Impl::TakeMotion() {
  return Remake(spareMotions);
}

void PhysicsWorld::Impl::KeepBodyParts(BodySlot& b) {
  KeepIfRoom(spareRigidBodies, b.rb);
  KeepIfRoom(spareMotions, b.motion);
}

void PhysicsWorld::Impl::KeepShape(ColliderSlot& c) {
  if (c.btShape && (c.shape.type == ShapeType::Box || c.shape.type == ShapeType::Plane))
    KeepIfRoom(spareBoxes, c.btShape);
  else if (c.btShape && c.shape.type == ShapeType::Sphere)
    KeepIfRoom(spareSpheres, c.btShape);
  c.btShape.reset();
}

void PhysicsWorld::Impl::MakeBulletShape(ColliderSlot& c) {
  const ShapeDesc& s = c.shape;
  switch (s.type) {
    case ShapeType::Box:
    case ShapeType::Plane: {
      // Margin 0: the box is exactly its size for contacts; Bullet's box-box and box-sphere algorithms do not
      // need the margin.
      auto box = Remake(spareBoxes, Bt(s.size * 0.5f));
      box->setMargin(0.0f);
      c.btShape = std::move(box);
      break;
    }
    case ShapeType::Sphere:
      c.btShape = Remake(spareSpheres, s.radius);
      break;
    case ShapeType::Capsule:
      c.btShape = std::make_unique<btCapsuleShape>(s.radius, std::max(0.0f, s.height - 2.0f * s.radius));
      break;
  }
}

// Sand pieces grow from their spawn scale over a few frames: a rebuild each frame would take the body out of
// the world and back, losing its pairs and contacts. Spheres and boxes change size in place instead; what
// depends on the size (the bounds, a dynamic body's inertia, a compound's bounds) is brought up to date.
// False when only a rebuild will do: other shapes, and dynamic compounds, whose centre of mass moves.
bool PhysicsWorld::Impl::ResizeInPlace(uint32_t collider, const ShapeDesc& s) {
  ColliderSlot& c = colliders[collider];
  if (!c.btShape || (s.type != ShapeType::Sphere && s.type != ShapeType::Box)) return false;
  BodySlot& b = bodies[c.body];
  const bool inCompound = !c.trigger && b.compound != nullptr;
  if (inCompound && b.type == BodyType::Dynamic) return false;

  if (s.type == ShapeType::Sphere) {
    static_cast<btSphereShape*>(c.btShape.get())->setUnscaledRadius(s.radius);
  } else {
    auto* box = static_cast<btBoxShape*>(c.btShape.get());
    const btVector3 unscaledHalf = box->getHalfExtentsWithMargin() / box->getLocalScaling();
    box->setLocalScaling(Bt(s.size * 0.5f) / unscaledHalf);
  }
  c.shape = s;
  if (b.weldedTo != BodySlot::kNoHolder && !b.dirty && c.enabled && !c.trigger) {
    // A child of the holder's compound: its bounds there follow the new size.
    BodySlot& h = bodies[b.weldedTo];
    for (size_t i = h.ownChildren; i < h.childCollider.size(); ++i)
      if (h.childCollider[i] == collider)
        h.compound->updateChildTransform(static_cast<int>(i),
                                         h.compound->getChildTransform(static_cast<int>(i)), false);
    MarkBoundsStale(b.weldedTo);
    return true;
  }
  if (!b.inWorld || b.dirty || !c.enabled) return true;  // the coming rebuild, if any, reads the new size

  if (c.trigger) {
    if (c.triggerObject) world->updateSingleAabb(c.triggerObject.get());
    return true;
  }
  if (inCompound) {
    for (size_t i = 0; i < b.childCollider.size(); ++i)
      if (b.childCollider[i] == collider)
        b.compound->updateChildTransform(static_cast<int>(i),
                                         b.compound->getChildTransform(static_cast<int>(i)));
  } else if (b.type == BodyType::Dynamic) {
    btVector3 inertia(0, 0, 0);
    c.btShape->calculateLocalInertia(b.mass, inertia);
    b.rb->setMassProps(b.mass, inertia);
    b.rb->updateInertiaTensor();
    b.rb->activate(true);
  }
  world->updateSingleAabb(b.rb.get());
  if (b.type == BodyType::Static) WakeNear(*b.rb);
  return true;
}

// A kinematic body's triggers sleep with it: a sleeping trigger and a sleeping or static neighbour are not
// tested again, and their last contact stands, which is right while neither moves.
void PhysicsWorld::Impl::SetTriggersAsleep(BodySlot& b, bool asleep) {
  if (asleep == b.triggersAsleep) return;
  b.triggersAsleep = asleep;
  for (uint32_t t : b.triggers)
    colliders[t].triggerObject->forceActivationState(asleep ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
}

void PhysicsWorld::Impl::WakeKinematic(BodySlot& b) {
  b.rb->activate(true);
  b.stillTime = 0.0f;
  SetTriggersAsleep(b, false);
}

void PhysicsWorld::Impl::RemoveFromWorld(uint32_t body) {
  BodySlot& b = bodies[body];
  if (b.weldedTo != BodySlot::kNoHolder) TakeOffHolder(body);
  if (!b.inWorld) return;
  world->removeRigidBody(b.rb.get());
  for (uint32_t t : b.triggers) world->removeCollisionObject(colliders[t].triggerObject.get());
  b.triggers.clear();
  b.inWorld = false;
}

// ---- Welds

// The welded body's children leave the holder's compound (which moves its last child into each freed
// place, as childCollider mirrors), and the pose the holder carried it at becomes its own.
void PhysicsWorld::Impl::TakeOffHolder(uint32_t body) {
  BodySlot& b = bodies[body];
  BodySlot& h = bodies[b.weldedTo];
  const btTransform x = h.rb->getWorldTransform() * b.weldLocal;
  b.rb->setWorldTransform(x);
  b.rb->setInterpolationWorldTransform(x);
  if (b.motion) b.motion->transform = x;
  for (size_t i = h.childCollider.size(); i-- > h.ownChildren;) {
    if (colliders[h.childCollider[i]].body != body) continue;
    h.compound->removeChildShapeByIndex(static_cast<int>(i));
    h.childCollider[i] = h.childCollider.back();
    h.childCollider.pop_back();
  }
  MarkBoundsStale(b.weldedTo);
  auto it = std::find(h.welded.begin(), h.welded.end(), body);
  if (it != h.welded.end()) {
    *it = h.welded.back();
    h.welded.pop_back();
  }
  b.weldedTo = BodySlot::kNoHolder;
}

void PhysicsWorld::Impl::UnweldAll(uint32_t holder) {
  while (!bodies[holder].welded.empty()) {
    const uint32_t body = bodies[holder].welded.back();
    TakeOffHolder(body);
    if (bodies[body].dirty) continue;  // the coming flush rebuilds it
    Rebuild(body);
  }
}

void PhysicsWorld::Impl::MoveWelded(uint32_t body, const btTransform& local) {
  BodySlot& b = bodies[body];
  BodySlot& h = bodies[b.weldedTo];
  b.weldLocal = local;
  for (size_t i = h.ownChildren; i < h.childCollider.size(); ++i) {
    const ColliderSlot& c = colliders[h.childCollider[i]];
    if (c.body == body)
      h.compound->updateChildTransform(static_cast<int>(i), local * Bt(BulletLocal(c)), false);
  }
  MarkBoundsStale(b.weldedTo);
  const btTransform x = h.rb->getWorldTransform() * local;
  b.rb->setWorldTransform(x);
  b.rb->setInterpolationWorldTransform(x);
}

void PhysicsWorld::Impl::FollowHolders() {
  for (const BodySlot& h : bodies) {
    if (!h.alive || h.welded.empty()) continue;
    const btTransform& hx = h.rb->getWorldTransform();
    for (uint32_t body : h.welded) {
      BodySlot& b = bodies[body];
      const btTransform x = hx * b.weldLocal;
      b.rb->setWorldTransform(x);
      b.rb->setInterpolationWorldTransform(x);
      if (b.motion) b.motion->transform = x;
    }
  }
}

namespace {
struct WakeCallback final : btBroadphaseAabbCallback {
  bool process(const btBroadphaseProxy* proxy) override {
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (!o->isStaticOrKinematicObject() && o->getActivationState() == ISLAND_SLEEPING) o->activate(true);
    return true;
  }
};
}  // namespace

// Sleeping bodies resting on a static body that was rebuilt or moved lost their contacts with it; waking
// them lets the next step find those contacts again instead of reporting them as ended.
void PhysicsWorld::Impl::WakeNear(const btCollisionObject& object) {
  const btBroadphaseProxy* proxy = object.getBroadphaseHandle();
  if (!proxy) return;
  WakeCallback cb;
  broadphase->aabbTest(proxy->m_aabbMin, proxy->m_aabbMax, cb);
}

void PhysicsWorld::Impl::Rebuild(uint32_t index) {
  ++rebuilds;
  BodySlot& b = bodies[index];
  const Pose origin = OriginPose(b);
  RemoveFromWorld(index);
  b.dirty = false;
  if (!b.welded.empty() && (!b.enabled || b.type == BodyType::Dynamic)) {
    UnweldAll(index);  // a holder that leaves the world or falls lets go of what it carries
    b.carries = false;
  }
  if (!b.enabled) return;

  b.childCollider.clear();
  for (uint32_t c : b.colliders)
    if (colliders[c].enabled && !colliders[c].trigger) b.childCollider.push_back(c);
  b.hasSolid = !b.childCollider.empty();

  // Centre of mass: only dynamic bodies need one; the others keep their origin so that a kinematic target is
  // the body's Bullet transform as it stands.
  glm::vec3 com(0.0f);
  if (b.type == BodyType::Dynamic) {
    if (b.comOverride) {
      com = *b.comOverride;
    } else if (b.hasSolid) {
      float total = 0.0f;
      glm::vec3 sum(0.0f);
      for (uint32_t c : b.childCollider) {
        const float v = ShapeVolume(colliders[c].shape);
        sum += BulletLocal(colliders[c]).position * v;
        total += v;
      }
      if (total > 0.0f) com = sum / total;
    }
  }
  b.com = com;

  btCollisionShape* shape = &placeholder;
  std::unique_ptr<btCompoundShape> compound;
  if (b.hasSolid || b.carries) {
    auto relative = [&](const ColliderSlot& c) {
      Pose p = BulletLocal(c);
      p.position -= com;
      return p;
    };
    const bool single = !b.carries && b.childCollider.size() == 1 &&
                        relative(colliders[b.childCollider[0]]).position == glm::vec3(0.0f) &&
                        relative(colliders[b.childCollider[0]]).rotation == glm::quat(1, 0, 0, 0);
    if (single) {
      shape = colliders[b.childCollider[0]].btShape.get();
    } else {
      compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.childCollider.size()));
      for (uint32_t c : b.childCollider)
        compound->addChildShape(Bt(relative(colliders[c])), colliders[c].btShape.get());
      // A holder's compound goes on with the children of what it carries (holders are never dynamic, so
      // their centre of mass is their origin).
      b.ownChildren = static_cast<uint32_t>(b.childCollider.size());
      for (uint32_t body : b.welded)
        for (uint32_t c : bodies[body].childCollider) {
          compound->addChildShape(bodies[body].weldLocal * Bt(BulletLocal(colliders[c])),
                                  colliders[c].btShape.get());
          b.childCollider.push_back(c);
        }
      b.hasSolid = !b.childCollider.empty();
      shape = compound.get();
    }
  }
  b.rb->setCollisionShape(shape);
  b.compound = std::move(compound);

  btVector3 inertia(0, 0, 0);
  if (b.type == BodyType::Dynamic) {
    shape->calculateLocalInertia(b.mass, inertia);
    b.rb->setMassProps(b.mass, inertia);
  } else {
    b.rb->setMassProps(0.0f, inertia);
  }
  b.rb->updateInertiaTensor();

  int flags = b.rb->getCollisionFlags() &
              ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                btCollisionObject::CF_NO_CONTACT_RESPONSE);
  if (b.type == BodyType::Static) flags |= btCollisionObject::CF_STATIC_OBJECT;
  if (b.type == BodyType::Kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  if (!b.hasSolid) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  b.rb->setCollisionFlags(flags);

  const btTransform x = ComTransform(b, origin);
  b.rb->setWorldTransform(x);
  b.rb->setInterpolationWorldTransform(x);
  if (b.type == BodyType::Kinematic) {
    if (!b.motion) b.motion = std::make_unique<physics_detail::KinematicMotionState>();
    b.motion->transform = x;
    b.rb->setMotionState(b.motion.get());
  } else if (b.motion) {
    b.rb->setMotionState(nullptr);  // the state object is kept: pieces switch kinds many times
  }
  if (b.type != BodyType::Dynamic) {
    b.rb->setLinearVelocity(btVector3(0, 0, 0));
    b.rb->setAngularVelocity(btVector3(0, 0, 0));
  }

  b.rb->setFlags(b.useGravity ? (b.rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY)
                              : (b.rb->getFlags() | BT_DISABLE_WORLD_GRAVITY));
  b.rb->setGravity(b.useGravity ? Bt(gravity) : btVector3(0, 0, 0));
  b.rb->setAngularFactor(Factor(b.freezeRotation));
  b.rb->setLinearFactor(Factor(b.freezePosition));
  b.rb->setDamping(b.linearDamping, b.angularDamping);
  if (b.hasSolid) {
    b.rb->setFriction(colliders[b.childCollider[0]].friction);
    b.rb->setRestitution(colliders[b.childCollider[0]].restitution);
  }

  uint32_t group = 0, mask = 0;
  for (uint32_t c : b.childCollider) {
    group |= 1u << colliders[c].layer;
    mask |= layers.CollisionMask(colliders[c].layer);
  }
  world->addRigidBody(b.rb.get(), static_cast<int>(group), static_cast<int>(mask));
  if (b.type != BodyType::Static) {
    // Kinematic bodies too: one that is not moved falls asleep after the kinematic sleep delay (Step), so
    // frozen sand pieces lying about cost the step nothing; a new target wakes it (Step), and so do a pose
    // change and a rebuild.
    b.rb->forceActivationState(ACTIVE_TAG);
    b.rb->setDeactivationTime(0.0f);
    b.stillTime = 0.0f;
  }
  b.inWorld = true;
  b.triggersAsleep = false;

  for (uint32_t c : b.colliders) {
    ColliderSlot& col = colliders[c];
    if (!col.enabled || !col.trigger) continue;
    if (!col.triggerObject) {
      col.triggerObject = std::make_unique<btCollisionObject>();
      col.triggerObject->setUserIndex3(-1);  // the pair cache's partner list, assigned when it first pairs
    }
    btCollisionObject* o = col.triggerObject.get();
    o->setCollisionShape(col.btShape.get());
    o->setUserIndex(static_cast<int>(index));
    o->setUserIndex2(static_cast<int>(c));
    o->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                         (b.type == BodyType::Static ? btCollisionObject::CF_STATIC_OBJECT
                                                     : btCollisionObject::CF_KINEMATIC_OBJECT));
    o->setWorldTransform(Bt(origin) * Bt(BulletLocal(col)));
    // Always active, so a trigger keeps seeing the sleeping bodies inside it.
    o->forceActivationState(DISABLE_DEACTIVATION);
    world->addCollisionObject(o, static_cast<int>(1u << col.layer),
                              static_cast<int>(layers.CollisionMask(col.layer)));
    b.triggers.push_back(c);
  }
  if (b.type == BodyType::Static) WakeNear(*b.rb);
}

// ======================================== World and step ========================================

PhysicsWorld::PhysicsWorld(glm::vec3 gravity) : impl_(std::make_unique<Impl>(gravity)) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::ApplyChanges() { impl_->Flush(); }

void PhysicsWorld::ReservePairs(int objects, int hubs, int hubPartners) {
  Impl& w = *impl_;
  w.pairCache.Reserve(objects, hubs, hubPartners);
  // Bullet's own blocks for objects entering the broadphase (proxies, tree nodes) and their pairs.
  // An object in the broadphase holds a proxy and about two tree nodes (all three in the 128-byte class
  // once aligned), and a body rebuilt (a piece freezing onto a holder) holds a second set until its first
  // goes: room for twice that.
  const int blocks = std::max(objects, 0);
  for (size_t bytes : {size_t{32}, size_t{64}, size_t{256}})
    physics_detail::PrefillBulletBlocks(bytes, blocks * 2);
  physics_detail::PrefillBulletBlocks(128, blocks * 6);
  // Past Bullet's pools of kContactPool manifolds and pair algorithms, a pair takes one of each from the
  // blocks. A heap of pieces has about nine pairs a piece (each overlaps its 18 nearest neighbours), and
  // `objects` counts two per piece: blocks for what a heap of them has beyond the pools.
  const int heapPairs = blocks / 2 * 9;
  if (heapPairs > kContactPool) {
    // Bullet asks for 16-byte alignment on top of the size: the block it takes is that much larger.
    constexpr size_t kAlignmentSlack = 16 + sizeof(void*) - 1;
    physics_detail::PrefillBulletBlocks(sizeof(btPersistentManifold) + kAlignmentSlack,
                                        heapPairs - kContactPool);
    physics_detail::PrefillBulletBlocks(sizeof(btSphereSphereCollisionAlgorithm) + kAlignmentSlack,
                                        heapPairs - kContactPool);
  }
  // Trigger objects and bodies, made when a collider first turns trigger or a body is made.
  physics_detail::PrefillBulletBlocks(sizeof(btCollisionObject), blocks);
  physics_detail::PrefillBulletBlocks(sizeof(btRigidBody), blocks / 2);
  // Bullet's arrays (pairs, solver pools, islands) double when a busier step than any before needs more:
  // a few blocks of each larger class wait for that (about 4 MB), and each doubling gives back the half.
  for (size_t bytes = 512; bytes <= (size_t{256} << 10); bytes *= 2)
    physics_detail::PrefillBulletBlocks(bytes, 8);
  // The step's contact lists: a few touching pairs per object, a few points per pair. They keep what they
  // grew to anyway; this only moves their growth to the caller's moment.
  const size_t objectsNow = static_cast<size_t>(std::max(objects, 0) + w.liveColliders);
  const size_t pairs = objectsNow * 4, points = pairs * 4;
  for (auto* list : {&w.triggerPairs, &w.solidPairs, &w.nextTriggerPairs, &w.nextSolidPairs})
    if (list->capacity() < pairs) list->reserve(pairs);
  if (w.candidates.capacity() < pairs) w.candidates.reserve(pairs);
  if (w.pointRanges.capacity() < pairs) w.pointRanges.reserve(pairs);
  if (w.scratchPoints.capacity() < points) w.scratchPoints.reserve(points);
  ContactEvents& e = w.events;
  for (auto* list : {&e.triggerEnter, &e.triggerStay, &e.triggerExit, &e.collisionEnter, &e.collisionStay,
                     &e.collisionExit, &w.pendingExits.triggers, &w.pendingExits.collisions})
    if (list->capacity() < pairs) list->reserve(pairs);
  if (e.points.capacity() < points) e.points.reserve(points);
  if (w.freeBodies.capacity() < objectsNow) w.freeBodies.reserve(objectsNow);
  if (w.freeColliders.capacity() < objectsNow) w.freeColliders.reserve(objectsNow);
  if (w.moved.capacity() < objectsNow) w.moved.reserve(objectsNow);
  constexpr size_t kQueryHits = 256;  // a query through a heap of pieces
  if (w.scratchHits.capacity() < kQueryHits) w.scratchHits.reserve(kQueryHits);
  if (w.scratchOverlaps.capacity() < kQueryHits) w.scratchOverlaps.reserve(kQueryHits);
}

void PhysicsWorld::SetGravity(glm::vec3 g) {
  if (!Finite(g)) {
    LogWarning("physics: ignored a non-finite gravity");
    return;
  }
  Impl& w = *impl_;
  w.gravity = g;
  w.world->setGravity(Bt(g));
  // Bullet only updates awake bodies; sleeping ones would keep the old gravity until woken.
  for (BodySlot& b : w.bodies) {
    if (!b.alive || b.type != BodyType::Dynamic || !b.useGravity) continue;
    b.rb->setGravity(Bt(g));
    b.rb->activate(true);
  }
}

glm::vec3 PhysicsWorld::gravity() const { return impl_->gravity; }

void PhysicsWorld::SetLayers(const PhysicsLayers& layers) {
  impl_->layers = layers;
  for (uint32_t i = 0; i < impl_->bodies.size(); ++i)
    if (impl_->bodies[i].alive) impl_->MarkDirty(i);
}

const PhysicsLayers& PhysicsWorld::layers() const { return impl_->layers; }

void PhysicsWorld::Step(float dt) {
  Impl& w = *impl_;
  if (!(dt > 0.0f) || !Finite(dt)) {
    if (!w.loggedBadStep) {
      w.loggedBadStep = true;
      LogWarning(fmt::format("physics: ignored a step of {} s", dt));
    }
    return;
  }
  w.Flush();
  w.events.Clear();
  w.moved.clear();

  // A welded body's target moves it on its holder only when it is somewhere else on it than before (its
  // transform follows the holder's every frame, so the target is nearly always where it already is). Done
  // before the holders take their own targets, which this compares with.
  for (uint32_t i = 0; i < w.bodies.size(); ++i) {
    BodySlot& b = w.bodies[i];
    if (!b.alive || b.weldedTo == BodySlot::kNoHolder || !b.hasTarget) continue;
    b.hasTarget = false;
    const BodySlot& h = w.bodies[b.weldedTo];
    const btTransform hx = h.hasTarget ? w.ComTransform(h, h.target) : h.rb->getWorldTransform();
    const btTransform local = hx.inverse() * w.ComTransform(b, b.target);
    const btVector3 d = local.getOrigin() - b.weldLocal.getOrigin();
    const btScalar turn = std::abs(local.getRotation().dot(b.weldLocal.getRotation()));
    if (d.length2() > 1e-8f || turn < 1.0f - 1e-6f) w.MoveWelded(i, local);  // beyond 0.1 mm or about 0.1°
  }
  w.RefreshHolderBounds();

  for (BodySlot& b : w.bodies) {
    if (!b.alive || !b.inWorld) continue;
    if (b.type == BodyType::Dynamic) {
      b.activeAtStepStart = b.rb->isActive();
      b.stepStartVelocity = Glm(b.rb->getLinearVelocity());
      b.lastGood = b.rb->getWorldTransform();
    } else if (b.type == BodyType::Kinematic && b.hasTarget) {
      b.hasTarget = false;
      b.motion->transform = w.ComTransform(b, b.target);
      w.SyncTriggers(b, b.motion->transform);
      w.WakeKinematic(b);
    }
  }

  // One substep of exactly dt: maxSubSteps 1 with fixedTimeStep = dt leaves no remainder to interpolate.
  w.world->stepSimulation(dt, 1, dt);
  ++w.steps;
  w.FollowHolders();

  for (uint32_t i = 0; i < w.bodies.size(); ++i) {
    BodySlot& b = w.bodies[i];
    if (!b.alive || !b.inWorld || b.type == BodyType::Static) continue;
    if (b.type == BodyType::Kinematic) {
      // Nothing moves a kinematic body but its targets and poses, so one left alone for a moment can sleep:
      // its contacts stand, and it stops costing the step (a spill of frozen pieces would otherwise keep
      // every one of them and their triggers awake for Bullet's full 2 s).
      if (b.rb->getActivationState() != ISLAND_SLEEPING) {
        b.stillTime += dt;
        if (b.stillTime > w.kinematicSleepDelay) b.rb->setActivationState(ISLAND_SLEEPING);
      }
      w.SetTriggersAsleep(b, b.rb->getActivationState() == ISLAND_SLEEPING);
      continue;
    }
    if (!b.activeAtStepStart && !b.rb->isActive()) continue;
    const bool finite = Finite(b.rb->getWorldTransform()) && Finite(b.rb->getLinearVelocity()) &&
                        Finite(b.rb->getAngularVelocity());
    if (!finite) {
      if (!(b.loggedBadInput & physics_detail::kBadState)) {
        b.loggedBadInput |= physics_detail::kBadState;
        LogWarning(
            fmt::format("physics: body \"{}\" reached a non-finite state; restored its last pose", b.name));
      }
      b.rb->setWorldTransform(b.lastGood);
      b.rb->setInterpolationWorldTransform(b.lastGood);
      b.rb->setLinearVelocity(btVector3(0, 0, 0));
      b.rb->setAngularVelocity(btVector3(0, 0, 0));
    }
    w.SyncTriggers(b, b.rb->getWorldTransform());
    w.moved.push_back(w.BodyHandleOf(i));
  }
  // Bullet updated the bounds before integrating; queries between steps need them where bodies are now.
  // Only the simulated bodies that moved (and their triggers) have moved since: kinematic bodies were put
  // at their targets before the step, static ones move only by SetPose, which updates them there.
  for (const BodyHandle h : w.moved) {
    BodySlot& b = w.bodies[h.index];
    w.world->updateSingleAabb(b.rb.get());
    for (uint32_t t : b.triggers) w.world->updateSingleAabb(w.colliders[t].triggerObject.get());
  }
  w.GatherContacts();
}

void PhysicsWorld::SetKinematicSleepDelay(float seconds) {
  if (!Finite(seconds) || seconds < 0.0f) {
    LogWarning(fmt::format("physics: ignored a kinematic sleep delay of {} s", seconds));
    return;
  }
  impl_->kinematicSleepDelay = seconds;
}

float PhysicsWorld::kinematicSleepDelay() const { return impl_->kinematicSleepDelay; }

const ContactEvents& PhysicsWorld::events() const { return impl_->events; }
std::span<const BodyHandle> PhysicsWorld::movedBodies() const { return impl_->moved; }
uint64_t PhysicsWorld::stepCount() const { return impl_->steps; }
uint64_t PhysicsWorld::rebuildCount() const { return impl_->rebuilds; }

// ======================================== Bodies ========================================

BodyHandle PhysicsWorld::CreateBody(const BodyDef& def) {
  Impl& w = *impl_;
  uint32_t index;
  if (!w.freeBodies.empty()) {
    index = w.freeBodies.back();
    w.freeBodies.pop_back();
  } else {
    index = static_cast<uint32_t>(w.bodies.size());
    w.bodies.emplace_back();
  }
  BodySlot& b = w.bodies[index];
  const uint32_t generation = b.generation;
  // The slot's lists and name keep the room they had (from its last body, or from Reserve).
  std::vector<uint32_t> colliders = std::move(b.colliders), childCollider = std::move(b.childCollider),
                        triggers = std::move(b.triggers);
  std::string name = std::move(b.name);
  b = BodySlot{};
  colliders.clear();
  childCollider.clear();
  triggers.clear();
  b.colliders = std::move(colliders);
  b.childCollider = std::move(childCollider);
  b.triggers = std::move(triggers);
  b.name = std::move(name);
  b.generation = generation;
  b.alive = true;
  b.id = w.nextId++;
  b.name.assign(def.name);
  b.type = def.type;
  b.mass = def.mass;
  if (w.Reject(b, physics_detail::kBadMass, Finite(def.mass) && def.mass > 0.0f,
               "a mass that is not a positive number"))
    b.mass = 1.0f;
  b.useGravity = def.useGravity;
  if (def.centerOfMass &&
      !w.Reject(b, physics_detail::kBadValue, Finite(*def.centerOfMass), "a non-finite centre of mass"))
    b.comOverride = def.centerOfMass;
  b.freezeRotation = def.freezeRotation;
  b.freezePosition = def.freezePosition;
  b.linearDamping = Finite(def.linearDamping) ? std::clamp(def.linearDamping, 0.0f, 1.0f) : 0.0f;
  b.angularDamping = Finite(def.angularDamping) ? std::clamp(def.angularDamping, 0.0f, 1.0f) : 0.0f;

  btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, &w.placeholder);
  b.rb = w.TakeRigidBody(info);
  b.rb->setUserIndex(static_cast<int>(index));
  b.rb->setUserIndex2(-1);
  b.rb->setUserIndex3(-1);  // the pair cache's partner list, assigned when it first pairs
  // Made with the body, not at its first switch to kinematic or to a trigger: sand pieces freeze by the
  // hundred in one frame.
  b.motion = w.TakeMotion();
  b.childCollider.reserve(1);
  b.triggers.reserve(1);
  Pose pose;
  if (!CleanPose(def.pose, pose)) w.Reject(b, physics_detail::kBadPose, false, "a non-finite pose");
  b.rb->setWorldTransform(Bt(pose));
  b.rb->setInterpolationWorldTransform(Bt(pose));
  if (def.type == BodyType::Dynamic) {
    if (!w.Reject(b, physics_detail::kBadVelocity, Finite(def.linearVelocity) && Finite(def.angularVelocity),
                  "a non-finite velocity")) {
      b.rb->setLinearVelocity(Bt(def.linearVelocity) * Factor(def.freezePosition));
      b.rb->setAngularVelocity(Bt(def.angularVelocity) * Factor(def.freezeRotation));
    }
  }
  ++w.liveBodies;
  w.MarkDirty(index);
  return {index, b.generation};
}

void PhysicsWorld::DestroyBody(BodyHandle handle, EndedContacts* ended) {
  Impl& w = *impl_;
  BodySlot* b = w.Body(handle);
  if (!b) return;
  w.UnweldAll(handle.index);  // what it carried stays where it was, on its own
  for (uint32_t c : b->colliders) w.EndContactsOf(c, ended);
  w.RemoveFromWorld(handle.index);
  for (uint32_t c : b->colliders) {
    ColliderSlot& col = w.colliders[c];
    col.triggerObject.reset();
    w.KeepShape(col);
    col.alive = false;
    col.name.clear();
    NextGeneration(col.generation);
    w.freeColliders.push_back(c);
    --w.liveColliders;
  }
  b->colliders.clear();
  b->childCollider.clear();
  b->compound.reset();
  w.KeepBodyParts(*b);
  b->alive = false;
  b->dirty = false;
  NextGeneration(b->generation);
  w.freeBodies.push_back(handle.index);
  --w.liveBodies;
}

void PhysicsWorld::Reserve(int bodyCount, int boxes, int spheres) {
  Impl& w = *impl_;
  const auto n = [](int count) { return static_cast<size_t>(std::max(0, count)); };
  const size_t bodies = n(bodyCount), shapes = n(boxes) + n(spheres);
  constexpr size_t kNameRoom = 48;  // an object's name, as bodies and colliders are named
  // Free slots beyond those waiting already, their lists and names with room made.
  const size_t freeBodies = w.freeBodies.size(), freeColliders = w.freeColliders.size();
  w.bodies.reserve(w.bodies.size() + (bodies > freeBodies ? bodies - freeBodies : 0));
  w.freeBodies.reserve(std::max(bodies, freeBodies));
  while (w.freeBodies.size() < bodies) {
    const auto index = static_cast<uint32_t>(w.bodies.size());
    BodySlot& b = w.bodies.emplace_back();
    b.colliders.reserve(1);
    b.childCollider.reserve(1);
    b.triggers.reserve(1);
    b.name.reserve(kNameRoom);
    w.freeBodies.push_back(index);
  }
  w.colliders.reserve(w.colliders.size() + (shapes > freeColliders ? shapes - freeColliders : 0));
  w.freeColliders.reserve(std::max(shapes, freeColliders));
  while (w.freeColliders.size() < shapes) {
    const auto index = static_cast<uint32_t>(w.colliders.size());
    w.colliders.emplace_back().name.reserve(kNameRoom);
    w.freeColliders.push_back(index);
  }
  // Every slot may wait in the dirty list before a step, a destroyed one again beside its next body.
  w.dirtyBodies.reserve(std::max(w.dirtyBodies.capacity(), 2 * w.bodies.size()));
  // Bullet objects waiting to be taken, with room for as many more as destroyed bodies leave.
  const auto fill = [](auto& spares, size_t count, auto make) {
    spares.reserve(std::max(spares.capacity(), count));
    while (spares.size() < count) spares.push_back(make());
  };
  btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, &w.placeholder);
  fill(w.spareRigidBodies, bodies, [&info] { return std::make_unique<btRigidBody>(info); });
  fill(w.spareMotions, bodies, [] { return std::make_unique<physics_detail::KinematicMotionState>(); });
  fill(w.spareBoxes, n(boxes), [] { return std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f)); });
  fill(w.spareSpheres, n(spheres), [] { return std::make_unique<btSphereShape>(0.5f); });
}

bool PhysicsWorld::IsValid(BodyHandle body) const { return impl_->Body(body) != nullptr; }
int PhysicsWorld::bodyCount() const { return impl_->liveBodies; }

bool PhysicsWorld::Weld(BodyHandle bodyHandle, BodyHandle holderHandle) {
  Impl& w = *impl_;
  BodySlot* b = w.Body(bodyHandle);
  BodySlot* h = w.Body(holderHandle);
  if (!b || !h || b == h) return false;
  w.Flush();  // both as they stand now
  if (b->weldedTo == holderHandle.index) return true;
  if (b->weldedTo != BodySlot::kNoHolder || !b->welded.empty()) return false;
  if (!b->inWorld || b->type != BodyType::Kinematic || !b->hasSolid || !b->triggers.empty()) return false;
  if (!h->inWorld || h->type == BodyType::Dynamic || h->weldedTo != BodySlot::kNoHolder) return false;

  const btTransform local = h->rb->getWorldTransform().inverse() * b->rb->getWorldTransform();
  w.RemoveFromWorld(bodyHandle.index);  // its pairs go; its contacts come back as the holder's children
  b->weldLocal = local;
  b->weldedTo = holderHandle.index;
  h->welded.push_back(bodyHandle.index);

  // A holder that carries nothing yet, or whose layers do not take the body's, is built again as a
  // compound; otherwise the children are added in place.
  uint32_t layers = 0;
  for (uint32_t c : b->childCollider) layers |= 1u << w.colliders[c].layer;
  const btBroadphaseProxy* proxy = h->rb->getBroadphaseHandle();
  const bool inPlace = h->carries && h->hasSolid && proxy &&
                       (static_cast<uint32_t>(proxy->m_collisionFilterGroup) & layers) == layers;
  if (!inPlace) {
    h->carries = true;
    w.Rebuild(holderHandle.index);
  } else {
    for (uint32_t c : b->childCollider) {
      h->compound->addChildShape(local * Bt(BulletLocal(w.colliders[c])), w.colliders[c].btShape.get());
      h->childCollider.push_back(c);
    }
    w.world->updateSingleAabb(h->rb.get());
  }
  if (h->type == BodyType::Kinematic) w.WakeKinematic(*h);
  return true;
}

void PhysicsWorld::ReserveWelds(BodyHandle holderHandle, int count) {
  Impl& w = *impl_;
  BodySlot* h = w.Body(holderHandle);
  if (!h || h->type == BodyType::Dynamic || count <= 0) return;
  const size_t n = static_cast<size_t>(count);
  if (h->welded.capacity() < n) h->welded.reserve(n);
  if (h->childCollider.capacity() < n + h->colliders.size())
    h->childCollider.reserve(n + h->colliders.size());
  // Every pair of the holder's compound with another object keeps one child algorithm pointer per child,
  // in an array sized again as the load grows: blocks for a few dozen such pairs at every size up to the
  // full load (a heap of loose pieces around the vehicle pairs with it at once).
  constexpr int kHolderPairs = 64;
  constexpr size_t kAlignmentSlack = 16 + sizeof(void*) - 1;
  const size_t largest = (n + h->colliders.size()) * sizeof(void*) + kAlignmentSlack;
  for (size_t bytes = 64; bytes / 2 < largest && bytes <= physics_detail::kLargestPooled; bytes *= 2)
    physics_detail::PrefillBulletBlocks(bytes, kHolderPairs);
  if (!h->carries) {
    h->carries = true;
    w.MarkDirty(holderHandle.index);
  }
}

void PhysicsWorld::Unweld(BodyHandle handle) {
  Impl& w = *impl_;
  BodySlot* b = w.Body(handle);
  if (!b || b->weldedTo == BodySlot::kNoHolder) return;
  w.TakeOffHolder(handle.index);
  if (!b->dirty) w.Rebuild(handle.index);
}

bool PhysicsWorld::IsWelded(BodyHandle handle) const {
  const BodySlot* b = impl_->Body(handle);
  return b && b->weldedTo != BodySlot::kNoHolder;
}

int PhysicsWorld::WeldedCount(BodyHandle holder) const {
  const BodySlot* h = impl_->Body(holder);
  return h ? static_cast<int>(h->welded.size()) : 0;
}

void PhysicsWorld::SetBodyEnabled(BodyHandle handle, bool enabled, EndedContacts* ended) {
  BodySlot* b = impl_->Body(handle);
  if (!b || b->enabled == enabled) return;
  b->enabled = enabled;
  if (!enabled)
    for (uint32_t c : b->colliders) impl_->EndContactsOf(c, ended);
  impl_->MarkDirty(handle.index);
}

bool PhysicsWorld::IsBodyEnabled(BodyHandle handle) const {
  const BodySlot* b = impl_->Body(handle);
  return b && b->enabled;
}

BodyType PhysicsWorld::GetBodyType(BodyHandle handle) const {
  const BodySlot* b = impl_->Body(handle);
  return b ? b->type : BodyType::Static;
}

void PhysicsWorld::SetBodyType(BodyHandle handle, BodyType type) {
  BodySlot* b = impl_->Body(handle);
  if (!b || b->type == type) return;
  b->type = type;
  b->hasTarget = false;
  impl_->MarkDirty(handle.index);
}

void* PhysicsWorld::GetBodyUserData(BodyHandle handle) const {
  const BodySlot* b = impl_->Body(handle);
  return b ? b->userData : nullptr;
}

void PhysicsWorld::SetBodyUserData(BodyHandle handle, void* data) {
  if (BodySlot* b = impl_->Body(handle)) b->userData = data;
}

Pose PhysicsWorld::GetPose(BodyHandle handle) const {
  const BodySlot* b = impl_->Body(handle);
  return b ? impl_->OriginPose(*b) : Pose{};
}

void PhysicsWorld::SetPose(BodyHandle handle, const Pose& pose) {
  Impl& w = *impl_;
  BodySlot* b = w.Body(handle);
  if (!b) return;
  Pose clean;
  if (w.Reject(*b, physics_detail::kBadPose, CleanPose(pose, clean), "a non-finite pose")) return;
  const btTransform x = w.ComTransform(*b, clean);
  if (b->weldedTo != BodySlot::kNoHolder) {  // placed somewhere else on its holder
    b->hasTarget = false;
    w.MoveWelded(handle.index, w.bodies[b->weldedTo].rb->getWorldTransform().inverse() * x);
    return;
  }
  b->rb->setWorldTransform(x);
  b->rb->setInterpolationWorldTransform(x);
  b->hasTarget = false;
  if (b->motion) b->motion->transform = x;
  if (!b->inWorld) return;
  if (b->type == BodyType::Dynamic) b->rb->activate(true);
  if (b->type == BodyType::Kinematic) w.WakeKinematic(*b);
  w.world->updateSingleAabb(b->rb.get());
  w.SyncTriggers(*b, x);
  for (uint32_t t : b->triggers) w.world->updateSingleAabb(w.colliders[t].triggerObject.get());
  if (b->type == BodyType::Static) w.WakeNear(*b->rb);
}

void PhysicsWorld::SetKinematicTarget(BodyHandle handle, const Pose& pose) {
  Impl& w = *impl_;
  BodySlot* b = w.Body(handle);
  if (!b || b->type != BodyType::Kinematic) return;
  Pose clean;
  if (w.Reject(*b, physics_detail::kBadPose, CleanPose(pose, clean), "a non-finite kinematic target")) return;
  b->target = clean;
  b->hasTarget = true;
}

glm::vec3 PhysicsWorld::GetLinearVelocity(BodyHandle handle) const {
  const BodySlot* b = impl_->Body(handle);
  return b ? Glm(b->rb->getLinearVelocity()) : glm::vec3(0.0f);
}

glm::vec3 PhysicsWorld::GetAngularVelocity(BodyHandle handle) const {
  const BodySlot* b = impl_->Body(handle);
  return b ? Glm(b->rb->getAngularVelocity()) : glm::vec3(0.0f);
}

void PhysicsWorld::SetLinearVelocity(BodyHandle handle, glm::vec3 v) {
  BodySlot* b = impl_->Body(handle);
  if (!b || b->type != BodyType::Dynamic) return;
  if (impl_->Reject(*b, physics_detail::kBadVelocity, Finite(v), "a non-finite velocity")) return;
  const btVector3 masked = Bt(v) * Factor(b->freezePosition);
  // Setting a sleeping body still keeps it asleep; anything else wakes it, as a push would.
  if (!masked.isZero() || b->rb->isActive()) b->rb->activate(true);
  b->rb->setLinearVelocity(masked);
}

void PhysicsWorld::SetAngularVelocity(BodyHandle handle, glm::vec3 v) {
  BodySlot* b = impl_->Body(handle);
  if (!b || b->type != BodyType::Dynamic) return;
  if (impl_->Reject(*b, physics_detail::kBadVelocity, Finite(v), "a non-finite angular velocity")) return;
  const btVector3 masked = Bt(v) * Factor(b->freezeRotation);
  if (!masked.isZero() || b->rb->isActive()) b->rb->activate(true);
  b->rb->setAngularVelocity(masked);
}

glm::vec3 PhysicsWorld::GetPointVelocity(BodyHandle handle, glm::vec3 point) const {
  const BodySlot* b = impl_->Body(handle);
  if (!b) return glm::vec3(0.0f);
  return Glm(b->rb->getVelocityInLocalPoint(Bt(point) - b->rb->getWorldTransform().getOrigin()));
}

void PhysicsWorld::AddForce(BodyHandle handle, glm::vec3 f, ForceMode mode) {
  impl_->Flush();  // impulses need the mass and inertia of a body created since the last step
  BodySlot* b = impl_->Body(handle);
  if (!b || b->type != BodyType::Dynamic || !b->enabled) return;
  if (impl_->Reject(*b, physics_detail::kBadForce, Finite(f), "a non-finite force")) return;
  b->rb->activate(true);
  switch (mode) {
    case ForceMode::Force:
      b->rb->applyCentralForce(Bt(f));
      break;
    case ForceMode::Acceleration:
      b->rb->applyCentralForce(Bt(f * b->mass));
      break;
    case ForceMode::Impulse:
      b->rb->applyCentralImpulse(Bt(f));
      break;
    case ForceMode::VelocityChange:
      b->rb->applyCentralImpulse(Bt(f * b->mass));
      break;
  }
}

void PhysicsWorld::AddForceAtPosition(BodyHandle handle, glm::vec3 f, glm::vec3 point, ForceMode mode) {
  impl_->Flush();  // impulses need the mass and inertia of a body created since the last step
  BodySlot* b = impl_->Body(handle);
  if (!b || b->type != BodyType::Dynamic || !b->enabled) return;
  if (impl_->Reject(*b, physics_detail::kBadForce, Finite(f) && Finite(point), "a non-finite force")) return;
  b->rb->activate(true);
  const btVector3 rel = Bt(point) - b->rb->getWorldTransform().getOrigin();
  switch (mode) {
    case ForceMode::Force:
      b->rb->applyForce(Bt(f), rel);
      break;
    case ForceMode::Acceleration:
      b->rb->applyForce(Bt(f * b->mass), rel);
      break;
    case ForceMode::Impulse:
      b->rb->applyImpulse(Bt(f), rel);
      break;
    case ForceMode::VelocityChange:
      b->rb->applyImpulse(Bt(f * b->mass), rel);
      break;
  }
}

void PhysicsWorld::AddTorque(BodyHandle handle, glm::vec3 t, ForceMode mode) {
  impl_->Flush();  // impulses need the mass and inertia of a body created since the last step
  BodySlot* b = impl_->Body(handle);
  if (!b || b->type != BodyType::Dynamic || !b->enabled) return;
  if (impl_->Reject(*b, physics_detail::kBadForce, Finite(t), "a non-finite torque")) return;
  b->rb->activate(true);
  // The mass-free modes scale by the world inertia tensor, so they change angular velocity by exactly `t`.
  auto worldInertia = [&] {
    const btMatrix3x3& r = b->rb->getWorldTransform().getBasis();
    return r.scaled(b->rb->getLocalInertia()) * r.transpose();
  };
  switch (mode) {
    case ForceMode::Force:
      b->rb->applyTorque(Bt(t));
      break;
    case ForceMode::Acceleration:
      b->rb->applyTorque(worldInertia() * Bt(t));
      break;
    case ForceMode::Impulse:
      b->rb->applyTorqueImpulse(Bt(t));
      break;
    case ForceMode::VelocityChange:
      b->rb->applyTorqueImpulse(worldInertia() * Bt(t));
      break;
  }
}

float PhysicsWorld::GetMass(BodyHandle handle) const {
  const BodySlot* b = impl_->Body(handle);
  return b ? b->mass : 0.0f;
}

void PhysicsWorld::SetMass(BodyHandle handle, float kg) {
  BodySlot* b = impl_->Body(handle);
  if (!b) return;
  if (impl_->Reject(*b, physics_detail::kBadMass, Finite(kg) && kg > 0.0f,
                    "a mass that is not a positive number"))
    return;
  b->mass = kg;
  if (b->type == BodyType::Dynamic) impl_->MarkDirty(handle.index);
}

bool PhysicsWorld::GetUseGravity(BodyHandle handle) const {
  const BodySlot* b = impl_->Body(handle);
  return b && b->useGravity;
}

void PhysicsWorld::SetUseGravity(BodyHandle handle, bool on) {
  BodySlot* b = impl_->Body(handle);
  if (!b || b->useGravity == on) return;
  b->useGravity = on;
  b->rb->setFlags(on ? (b->rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY)
                     : (b->rb->getFlags() | BT_DISABLE_WORLD_GRAVITY));
  b->rb->setGravity(on ? Bt(impl_->gravity) : btVector3(0, 0, 0));
  if (b->type == BodyType::Dynamic && b->inWorld) b->rb->activate(true);
}

void PhysicsWorld::SetCenterOfMass(BodyHandle handle, std::optional<glm::vec3> local) {
  BodySlot* b = impl_->Body(handle);
  if (!b) return;
  if (local && impl_->Reject(*b, physics_detail::kBadValue, Finite(*local), "a non-finite centre of mass"))
    return;
  b->comOverride = local;
  impl_->MarkDirty(handle.index);
}

glm::vec3 PhysicsWorld::GetCenterOfMass(BodyHandle handle) const {
  impl_->Flush();
  const BodySlot* b = impl_->Body(handle);
  return b ? b->com : glm::vec3(0.0f);
}

glm::vec3 PhysicsWorld::GetWorldCenterOfMass(BodyHandle handle) const {
  impl_->Flush();
  const BodySlot* b = impl_->Body(handle);
  return b ? Glm(b->rb->getWorldTransform().getOrigin()) : glm::vec3(0.0f);
}

void PhysicsWorld::SetFreezeRotation(BodyHandle handle, glm::bvec3 axes) {
  BodySlot* b = impl_->Body(handle);
  if (!b) return;
  b->freezeRotation = axes;
  b->rb->setAngularFactor(Factor(axes));
  b->rb->setAngularVelocity(b->rb->getAngularVelocity() * Factor(axes));
}

void PhysicsWorld::SetFreezePosition(BodyHandle handle, glm::bvec3 axes) {
  BodySlot* b = impl_->Body(handle);
  if (!b) return;
  b->freezePosition = axes;
  b->rb->setLinearFactor(Factor(axes));
  b->rb->setLinearVelocity(b->rb->getLinearVelocity() * Factor(axes));
}

void PhysicsWorld::SetDamping(BodyHandle handle, float linear, float angular) {
  BodySlot* b = impl_->Body(handle);
  if (!b) return;
  if (impl_->Reject(*b, physics_detail::kBadValue, Finite(linear) && Finite(angular), "a non-finite damping"))
    return;
  b->linearDamping = std::clamp(linear, 0.0f, 1.0f);
  b->angularDamping = std::clamp(angular, 0.0f, 1.0f);
  b->rb->setDamping(b->linearDamping, b->angularDamping);
}

bool PhysicsWorld::IsSleeping(BodyHandle handle) const {
  const BodySlot* b = impl_->Body(handle);
  return b && b->rb->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::WakeUp(BodyHandle handle) {
  BodySlot* b = impl_->Body(handle);
  if (b && b->type == BodyType::Dynamic) b->rb->activate(true);
}

// ======================================== Colliders ========================================

namespace {
ShapeDesc CheckedShape(const ShapeDesc& shape, ColliderSlot& c) {
  bool clamped = false;
  ShapeDesc s = SanitizeShape(shape, &clamped);
  if (clamped && !c.loggedDegenerate) {
    c.loggedDegenerate = true;
    LogWarning(fmt::format("physics: collider \"{}\" has a degenerate {} size; clamped to at least {} m",
                           c.name, ShapeName(s.type), kMinShapeSize));
  }
  return s;
}
}  // namespace

ColliderHandle PhysicsWorld::CreateCollider(BodyHandle body, const ColliderDef& def) {
  Impl& w = *impl_;
  if (!w.Body(body)) return {};
  uint32_t index;
  if (!w.freeColliders.empty()) {
    index = w.freeColliders.back();
    w.freeColliders.pop_back();
  } else {
    index = static_cast<uint32_t>(w.colliders.size());
    w.colliders.emplace_back();
  }
  ColliderSlot& c = w.colliders[index];
  const uint32_t generation = c.generation;
  std::string name = std::move(c.name);  // keeps its room
  c = ColliderSlot{};
  c.name = std::move(name);
  c.generation = generation;
  c.alive = true;
  c.id = w.nextId++;
  c.name.assign(def.name);
  c.body = body.index;
  c.shape = CheckedShape(def.shape, c);
  if (!CleanPose(def.local, c.local)) {
    LogWarning(fmt::format("physics: collider \"{}\" ignored a non-finite local pose", def.name));
    c.local = Pose{};
  }
  c.trigger = def.isTrigger;
  c.enabled = def.enabled;
  c.layer = ClampLayer(def.layer);
  c.friction = Finite(def.friction) ? std::max(0.0f, def.friction) : 0.6f;
  c.restitution = Finite(def.restitution) ? std::clamp(def.restitution, 0.0f, 1.0f) : 0.0f;
  w.MakeBulletShape(c);
  w.bodies[body.index].colliders.push_back(index);
  ++w.liveColliders;
  w.MarkDirty(body.index);
  return {index, c.generation};
}

void PhysicsWorld::DestroyCollider(ColliderHandle handle, EndedContacts* ended) {
  Impl& w = *impl_;
  ColliderSlot* c = w.Collider(handle);
  if (!c) return;
  w.EndContactsOf(handle.index, ended);
  const uint32_t body = c->body;
  // Out of the world first: the body's shape and pairs still point at this collider's Bullet shape.
  w.RemoveFromWorld(body);
  auto& list = w.bodies[body].colliders;
  list.erase(std::find(list.begin(), list.end(), handle.index));
  c->triggerObject.reset();
  w.KeepShape(*c);
  c->alive = false;
  c->name.clear();
  NextGeneration(c->generation);
  w.freeColliders.push_back(handle.index);
  --w.liveColliders;
  w.MarkDirty(body);
}

bool PhysicsWorld::IsValid(ColliderHandle collider) const { return impl_->Collider(collider) != nullptr; }
int PhysicsWorld::colliderCount() const { return impl_->liveColliders; }

BodyHandle PhysicsWorld::GetColliderBody(ColliderHandle handle) const {
  const ColliderSlot* c = impl_->Collider(handle);
  return c ? impl_->BodyHandleOf(c->body) : BodyHandle{};
}

uint64_t PhysicsWorld::GetColliderId(ColliderHandle handle) const {
  const ColliderSlot* c = impl_->Collider(handle);
  return c ? c->id : 0;
}

void* PhysicsWorld::GetColliderUserData(ColliderHandle handle) const {
  const ColliderSlot* c = impl_->Collider(handle);
  return c ? c->userData : nullptr;
}

void PhysicsWorld::SetColliderUserData(ColliderHandle handle, void* data) {
  if (ColliderSlot* c = impl_->Collider(handle)) c->userData = data;
}

void PhysicsWorld::SetColliderEnabled(ColliderHandle handle, bool enabled, EndedContacts* ended) {
  ColliderSlot* c = impl_->Collider(handle);
  if (!c || c->enabled == enabled) return;
  c->enabled = enabled;
  if (!enabled) impl_->EndContactsOf(handle.index, ended);
  impl_->MarkDirty(c->body);
}

bool PhysicsWorld::IsColliderEnabled(ColliderHandle handle) const {
  const ColliderSlot* c = impl_->Collider(handle);
  return c && c->enabled;
}

void PhysicsWorld::SetColliderTrigger(ColliderHandle handle, bool isTrigger) {
  ColliderSlot* c = impl_->Collider(handle);
  if (!c || c->trigger == isTrigger) return;
  c->trigger = isTrigger;
  impl_->MarkDirty(c->body);
}

bool PhysicsWorld::IsColliderTrigger(ColliderHandle handle) const {
  const ColliderSlot* c = impl_->Collider(handle);
  return c && c->trigger;
}

void PhysicsWorld::SetColliderShape(ColliderHandle handle, const ShapeDesc& shape) {
  Impl& w = *impl_;
  ColliderSlot* c = w.Collider(handle);
  if (!c) return;
  const ShapeDesc s = CheckedShape(shape, *c);
  if (s.type == c->shape.type && s.size == c->shape.size && s.radius == c->shape.radius &&
      s.height == c->shape.height)
    return;
  if (s.type == c->shape.type && w.ResizeInPlace(handle.index, s)) return;
  w.RemoveFromWorld(c->body);  // the old Bullet shape is still referenced while in the world
  c->shape = s;
  w.MakeBulletShape(*c);
  w.MarkDirty(c->body);
}

ShapeDesc PhysicsWorld::GetColliderShape(ColliderHandle handle) const {
  const ColliderSlot* c = impl_->Collider(handle);
  return c ? c->shape : ShapeDesc{};
}

void PhysicsWorld::SetColliderLocalPose(ColliderHandle handle, const Pose& local) {
  ColliderSlot* c = impl_->Collider(handle);
  if (!c) return;
  Pose clean;
  if (!CleanPose(local, clean)) {
    if (!c->loggedDegenerate)
      LogWarning(fmt::format("physics: collider \"{}\" ignored a non-finite local pose", c->name));
    c->loggedDegenerate = true;
    return;
  }
  if (clean.position == c->local.position && clean.rotation == c->local.rotation) return;
  c->local = clean;
  impl_->MarkDirty(c->body);
}

Pose PhysicsWorld::GetColliderLocalPose(ColliderHandle handle) const {
  const ColliderSlot* c = impl_->Collider(handle);
  return c ? c->local : Pose{};
}

void PhysicsWorld::SetColliderLayer(ColliderHandle handle, int layer) {
  ColliderSlot* c = impl_->Collider(handle);
  if (!c || c->layer == ClampLayer(layer)) return;
  c->layer = ClampLayer(layer);
  impl_->MarkDirty(c->body);
}

int PhysicsWorld::GetColliderLayer(ColliderHandle handle) const {
  const ColliderSlot* c = impl_->Collider(handle);
  return c ? c->layer : 0;
}

void PhysicsWorld::SetColliderMaterial(ColliderHandle handle, float friction, float restitution) {
  ColliderSlot* c = impl_->Collider(handle);
  if (!c) return;
  if (Finite(friction)) c->friction = std::max(0.0f, friction);
  if (Finite(restitution)) c->restitution = std::clamp(restitution, 0.0f, 1.0f);
  impl_->MarkDirty(c->body);
}

Pose PhysicsWorld::GetColliderWorldPose(ColliderHandle handle) const {
  const ColliderSlot* c = impl_->Collider(handle);
  return c ? impl_->ColliderWorldPose(*c) : Pose{};
}

Bounds PhysicsWorld::GetColliderBounds(ColliderHandle handle) const {
  const ColliderSlot* c = impl_->Collider(handle);
  if (!c) return {};
  const Pose pose = impl_->ColliderWorldPose(*c);
  if (!c->enabled || !impl_->bodies[c->body].enabled) return {pose.position, pose.position};
  return ShapeBounds(c->shape, pose);
}

glm::vec3 PhysicsWorld::ClosestPoint(ColliderHandle handle, glm::vec3 point) const {
  const ColliderSlot* c = impl_->Collider(handle);
  if (!c || !Finite(point)) return point;
  return ClosestPointOnShape(c->shape, impl_->ColliderWorldPose(*c), point);
}

}  // namespace vl
