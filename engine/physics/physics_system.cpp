// PhysicsSystem: syncing components with the world, the fixed step, and event delivery.
//
// Sections: helpers | system and step | bodies | colliders | delivery | queries
#include "engine/physics/physics_system.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"

namespace vl {

// ======================================== Helpers ========================================
namespace {

enum EventKind { kEnter, kStay, kExit };

Pose WorldPoseOf(const Transform& t) { return {t.position(), t.rotation()}; }

// `world` seen from the frame `origin`.
Pose Relative(const Pose& origin, const Pose& world) {
  const glm::quat inv = glm::conjugate(origin.rotation);
  return {inv * (world.position - origin.position), inv * world.rotation};
}

// Where collider `c`'s shape sits in the frame of its body's object (position and rotation, no scale).
// Composed from the local transforms between them rather than from the two world poses: the world poses of
// an object riding a moving, turning parent carry float noise of a few micrometres that differs from frame to
// frame, and each difference would rebuild the body. Falls back to the world poses for a collider that is not
// below its body's object.
Pose LocalPoseIn(const Collider& c, const Transform& body) {
  glm::vec3 p = c.center;
  glm::quat r(1, 0, 0, 0);
  const Transform* t = &c.transform();
  for (; t && t != &body; t = t->parent()) {
    p = t->localPosition() + t->localRotation() * (t->localScale() * p);
    r = t->localRotation() * r;
  }
  if (!t) return Relative(WorldPoseOf(body), c.ShapeWorldPose());
  return {body.lossyScale() * p, r};
}

// Transform round trips leave sub-micrometre noise; pushing it would rebuild bodies for nothing.
bool Near(const Pose& a, const Pose& b) {
  const glm::vec3 d = a.position - b.position;
  return glm::dot(d, d) < 1e-12f && std::abs(glm::dot(a.rotation, b.rotation)) > 1.0f - 1e-7f;
}

int LayerOf(const GameObject& go) { return std::clamp(go.layer(), 0, kLayerCount - 1); }

// A component of `go` that is enabled on an active object and not being destroyed (isActiveAndEnabled and
// the destruction flags, read inline: this runs for every component of both sides of every event).
bool Receives(const GameObject& go, const Component& c) {
  return go.activeInHierarchy() && c.enabled() && !c.isBeingDestroyed() && !c.isDestroyRequested();
}

// Calls fn(component) for every component that receives the events of collider `c`: on its own object
// and, when different, on its rigidbody's object. With `needed`, only components that override one of
// those hooks (stays go to few components; the cheap bit test comes first). Index loops: a handler may add
// components.
template <class Fn>
void ForEachReceiver(Collider& c, Rigidbody* rb, uint32_t needed, Fn&& fn) {
  GameObject* objects[2] = {&c.gameObject(), rb ? &rb->gameObject() : nullptr};
  if (objects[1] == objects[0]) objects[1] = nullptr;
  for (GameObject* go : objects) {
    if (!go || go->isDestroyRequested()) continue;
    for (size_t i = 0; i < go->components().size(); ++i) {
      Component& comp = *go->components()[i];
      if (needed && !(comp.hooks() & needed)) continue;
      if (Receives(*go, comp)) fn(comp);
    }
  }
}

// Whether any component on the side of `c` takes one of the `needed` hooks (0: any receiver at all).
bool AnyReceiver(Collider& c, Rigidbody* rb, uint32_t needed) {
  bool any = false;
  ForEachReceiver(c, rb, needed, [&](Component&) { any = true; });
  return any;
}

}  // namespace

GameObject& Collision::gameObject() const { return collider->gameObject(); }
Transform& Collision::transform() const { return collider->transform(); }

// A removal's ended contacts and their colliders, one per nesting level: a handler of an exit may take
// another collider out of the world while the first list is being delivered.
struct PhysicsSystem::EndedScope {
  explicit EndedScope(PhysicsSystem& s) : system(s) {
    if (static_cast<int>(s.endedPool_.size()) <= s.endedDepth_)
      s.endedPool_.push_back(std::make_unique<EndedContacts>());
    ended = s.endedPool_[s.endedDepth_++].get();
    ended->Clear();
  }
  ~EndedScope() { --system.endedDepth_; }
  PhysicsSystem& system;
  EndedContacts* ended;
};

// ======================================== System and step ========================================

PhysicsSystem::PhysicsSystem(Scene& scene) : scene_(scene) {
  if (const PhysicsLayers* layers = scene.engine().Get<PhysicsLayers>()) world_.SetLayers(*layers);
}

PhysicsSystem::~PhysicsSystem() = default;

void PhysicsSystem::Reserve(int objects, int hubs, int hubPartners) {
  world_.ReservePairs(objects, hubs, hubPartners);
  const size_t n = static_cast<size_t>(std::max(objects, 0)) + colliders_.size();
  const size_t pairs = n * 4;
  if (bodies_.capacity() < n) bodies_.reserve(n);
  if (colliders_.capacity() < n) colliders_.reserve(n);
  if (moveTargets_.capacity() < n) moveTargets_.reserve(n);
  if (exits_.capacity() < pairs) exits_.reserve(pairs);
  if (stepItems_.capacity() < pairs) stepItems_.reserve(pairs);
  if (endedThisStep_.capacity() < pairs) endedThisStep_.reserve(pairs);
  if (flipped_.capacity() < pairs) flipped_.reserve(pairs);
  // Queries: a ray down through a heap meets a few dozen pieces.
  constexpr size_t kQueryHits = 256;
  if (scratchHits_.capacity() < kQueryHits) scratchHits_.reserve(kQueryHits);
  if (scratchHandles_.capacity() < kQueryHits) scratchHandles_.reserve(kQueryHits);
  if (scratchColliders_.capacity() < kQueryHits) scratchColliders_.reserve(kQueryHits);
  // Removals nest a few levels deep at most (an exit handler disabling another collider).
  constexpr size_t kEndedLevels = 4;
  while (endedPool_.size() < kEndedLevels) endedPool_.push_back(std::make_unique<EndedContacts>());
  for (auto& ended : endedPool_) {
    if (ended->triggers.capacity() < pairs) ended->triggers.reserve(pairs);
    if (ended->collisions.capacity() < pairs) ended->collisions.reserve(pairs);
  }
}

int PhysicsSystem::ReserveForSwitchedOff(GameObject& root) {
  int boxes = 0, spheres = 0, others = 0, bodies = 0;
  // An index walk, as Reattach: no list is gathered.
  const auto walk = [&](auto& self, GameObject& go) -> void {
    for (size_t i = 0; i < go.components().size(); ++i) {
      Component* component = go.components()[i].get();
      if (auto* c = TypeCast<Collider>(component); c && !c->handle_) {
        // Each may need a body of its own (a static collider); a rigidbody's colliders need fewer.
        ++bodies;
        switch (c->WorldShape().type) {
          case ShapeType::Box:
          case ShapeType::Plane:
            ++boxes;
            break;
          case ShapeType::Sphere:
            ++spheres;
            break;
          default:
            ++others;
            break;
        }
      }
    }
    for (size_t i = 0; i < go.transform().childCount(); ++i)
      self(self, go.transform().GetChild(i)->gameObject());
  };
  walk(walk, root);
  world_.Reserve(bodies, boxes, spheres);
  const size_t n = static_cast<size_t>(bodies) + colliders_.size();
  if (colliders_.capacity() < n) colliders_.reserve(n);
  return boxes + spheres + others;
}

PhysicsSystem& PhysicsSystem::Of(Scene& scene) { return scene.GetOrAddSystem<PhysicsSystem>(scene); }

void PhysicsSystem::SyncTransforms() {
  for (Rigidbody* rb : bodies_) {
    if (rb->transform().changeCount() == rb->syncedChange_) continue;
    if (!RidesAlong(*rb)) {
      PushBody(*rb);
      continue;
    }
    // A pile of pieces riding the vehicle changes with it every frame; the world carries them already, and
    // their colliders on their own objects keep their place and size on the body.
    rb->syncedChange_ = rb->transform().changeCount();
    for (Collider* c : rb->colliders_)
      if (&c->transform() == &rb->transform() && LayerOf(c->gameObject()) == c->pushedLayer_)
        c->syncedChange_ = c->transform().changeCount();
  }
  for (Collider* c : colliders_)
    if (c->transform().changeCount() != c->syncedChange_ || LayerOf(c->gameObject()) != c->pushedLayer_)
      PushCollider(*c);
}

void PhysicsSystem::OnFixedStep(Scene&, const Time& time) {
  SyncTransforms();
  world_.Step(static_cast<float>(time.fixedDeltaTime));

  auto writeBack = [&](Rigidbody& rb) {
    const Pose p = world_.GetPose(rb.handle_);
    Transform& t = rb.transform();
    t.SetPositionAndRotation(p.position, p.rotation);
    // What we wrote is what the world has: not a change to push back next step.
    rb.syncedChange_ = t.changeCount();
    for (Collider* c : rb.colliders_) c->syncedChange_ = c->transform().changeCount();
  };
  for (BodyHandle h : world_.movedBodies())
    if (auto* rb = static_cast<Rigidbody*>(world_.GetBodyUserData(h))) writeBack(*rb);
  for (Rigidbody* rb : moveTargets_) {
    rb->hasMoveTarget_ = false;
    writeBack(*rb);
  }
  moveTargets_.clear();

  // Every pair is resolved to its colliders before anything is delivered: a handler may take a collider
  // out of the world, and the exits of this step must still reach both sides.
  const ContactEvents& e = world_.events();
  stepItems_.clear();
  auto collect = [&](const std::vector<ContactPair>& list, int kind, bool trigger) {
    for (const ContactPair& p : list) {
      Collider* a = ColliderOf(p.a);
      Collider* b = ColliderOf(p.b);
      if (a && b) stepItems_.push_back({kind, trigger, &p, a, b});
    }
  };
  // Stays go only to components with the hook: when the scene has never had one, a pile of resting pieces
  // (thousands of stays a step) costs nothing here.
  const uint32_t hooks = scene_.hooksSeen();
  collect(e.triggerEnter, kEnter, true);
  if (hooks & kHookTriggerStay) collect(e.triggerStay, kStay, true);
  collect(e.triggerExit, kExit, true);
  collect(e.collisionEnter, kEnter, false);
  if (hooks & kHookCollisionStay) collect(e.collisionStay, kStay, false);
  collect(e.collisionExit, kExit, false);

  delivering_ = true;
  endedThisStep_.clear();
  for (size_t i = 0; i < stepItems_.size(); ++i) {
    const auto [kind, trigger, pair, a, b] = stepItems_[i];
    if (kind != kExit && EndedThisStep(*pair)) continue;
    if (trigger)
      DeliverTrigger(kind, *a, *b);
    else
      DeliverCollision(kind, *pair, *a, *b, &e);
    DrainExits();
  }
  delivering_ = false;
}

Collider* PhysicsSystem::ColliderOf(ColliderHandle h) const {
  return static_cast<Collider*>(world_.GetColliderUserData(h));
}

Rigidbody* PhysicsSystem::RigidbodyOf(BodyHandle h) const {
  return static_cast<Rigidbody*>(world_.GetBodyUserData(h));
}

Rigidbody* PhysicsSystem::FindRigidbody(const GameObject& object) {
  for (const Transform* t = &object.transform(); t; t = t->parent())
    if (Rigidbody* rb = t->gameObject().GetComponent<Rigidbody>()) return rb;
  return nullptr;
}

// ======================================== Bodies ========================================

void PhysicsSystem::EnsureBody(Rigidbody& rb) {
  if (world_.IsValid(rb.handle_)) return;
  rb.system_ = this;
  BodyDef def = rb.Definition();
  def.pose = WorldPoseOf(rb.transform());
  rb.handle_ = world_.CreateBody(def);
  world_.SetBodyUserData(rb.handle_, &rb);
  world_.SetBodyEnabled(rb.handle_, rb.isActiveAndEnabled());
  rb.syncedChange_ = rb.transform().changeCount();
}

void PhysicsSystem::EnableBody(Rigidbody& rb) {
  EnsureBody(rb);
  world_.SetBodyEnabled(rb.handle_, true);
  world_.SetPose(rb.handle_, WorldPoseOf(rb.transform()));  // it may have been moved while out
  rb.syncedChange_ = rb.transform().changeCount();
  if (!rb.registered_) {
    rb.registered_ = true;
    rb.index_ = static_cast<int>(bodies_.size());
    bodies_.push_back(&rb);
  }
  Reattach(rb.gameObject());
}

void PhysicsSystem::DisableBody(Rigidbody& rb) {
  if (rb.registered_) {
    bodies_[rb.index_] = bodies_.back();
    bodies_[rb.index_]->index_ = rb.index_;
    bodies_.pop_back();
    rb.registered_ = false;
    rb.index_ = -1;
  }
  std::erase(moveTargets_, &rb);
  rb.hasMoveTarget_ = false;
  if (!world_.IsValid(rb.handle_)) return;
  EndedScope scope(*this);
  world_.SetBodyEnabled(rb.handle_, false, scope.ended);
  DeliverEnded(*scope.ended, nullptr, {});
}

void PhysicsSystem::DestroyBody(Rigidbody& rb) {
  DisableBody(rb);
  // Colliders that stay (only the rigidbody goes) become static or join a rigidbody further up. A rare
  // path: the copy may allocate.
  const std::vector<Collider*> attached = rb.colliders_;
  for (Collider* c : attached) {
    RemoveCollider(*c);
    if (Receives(c->gameObject(), *c) && !c->gameObject().isDestroyRequested()) AddCollider(*c);
  }
  world_.DestroyBody(rb.handle_);
  rb.handle_ = {};
}

bool PhysicsSystem::RidesAlong(const Rigidbody& rb) const {
  // The weld first: a holder that was destroyed ended it, and its pointer is not to be followed then.
  if (!rb.weldHolder_ || !world_.IsWelded(rb.handle_)) return false;
  const Transform& t = rb.transform();
  return t.parent() == &rb.weldHolder_->transform() && t.localPosition() == rb.pushedLocalPosition_ &&
         t.localRotation() == rb.pushedLocalRotation_ && t.localScale() == rb.pushedLocalScale_;
}

void PhysicsSystem::NoteRiderPose(Rigidbody& rb) {
  const Transform& t = rb.transform();
  rb.pushedLocalPosition_ = t.localPosition();
  rb.pushedLocalRotation_ = t.localRotation();
  rb.pushedLocalScale_ = t.localScale();
}

void PhysicsSystem::PushBody(Rigidbody& rb) {
  Transform& t = rb.transform();
  rb.syncedChange_ = t.changeCount();
  if (rb.weldHolder_) {
    if (world_.IsWelded(rb.handle_))
      NoteRiderPose(rb);
    else
      rb.weldHolder_ = nullptr;  // the weld ended (a rebuild, a release)
  }
  if (world_.GetBodyType(rb.handle_) == BodyType::Kinematic) {  // the world's type: fields are authoring only
    if (!rb.hasMoveTarget_) world_.SetKinematicTarget(rb.handle_, WorldPoseOf(t));  // MovePosition wins
  } else {
    world_.SetPose(rb.handle_, WorldPoseOf(t));
  }
}

// ======================================== Colliders ========================================

void PhysicsSystem::AddCollider(Collider& c) {
  if (c.handle_) return;
  c.system_ = this;
  const Pose shapePose = c.ShapeWorldPose();
  ColliderDef def;
  def.shape = c.WorldShape();
  def.isTrigger = c.isTrigger;
  def.layer = LayerOf(c.gameObject());
  def.friction = c.friction;
  def.restitution = c.bounciness;
  def.name = c.gameObject().name();
  BodyHandle body;
  if (Rigidbody* rb = FindRigidbody(c.gameObject())) {
    EnsureBody(*rb);
    body = rb->handle_;
    def.local = LocalPoseIn(c, rb->transform());
    c.pushedLocal_ = def.local;
    c.attached_ = rb;
    rb->colliders_.push_back(&c);
  } else {
    BodyDef bd;
    bd.type = BodyType::Static;
    bd.pose = shapePose;
    bd.name = def.name;
    c.ownBody_ = world_.CreateBody(bd);
    body = c.ownBody_;
    c.pushedLocal_ = shapePose;  // a static collider's body sits at its shape
  }
  c.handle_ = world_.CreateCollider(body, def);
  world_.SetColliderUserData(c.handle_, &c);
  c.pushedLayer_ = def.layer;
  c.syncedChange_ = c.transform().changeCount();
  c.index_ = static_cast<int>(colliders_.size());
  colliders_.push_back(&c);
}

void PhysicsSystem::RemoveCollider(Collider& c) {
  if (!c.handle_) return;
  EndedScope scope(*this);
  const ColliderHandle handle = c.handle_;
  world_.DestroyCollider(handle, scope.ended);
  if (c.ownBody_) world_.DestroyBody(c.ownBody_);
  c.ownBody_ = {};
  if (c.attached_) std::erase(c.attached_->colliders_, &c);
  c.attached_ = nullptr;
  c.handle_ = {};
  colliders_[c.index_] = colliders_.back();
  colliders_[c.index_]->index_ = c.index_;
  colliders_.pop_back();
  c.index_ = -1;
  DeliverEnded(*scope.ended, &c, handle);
}

void PhysicsSystem::Reattach(GameObject& go) {
  // Recursive index walk rather than a gathered list: no allocation, and handlers that change the
  // hierarchy on the way cannot make it read past the end.
  for (size_t i = 0; i < go.components().size(); ++i) {
    auto* c = TypeCast<Collider>(go.components()[i].get());
    if (c && c->handle_ && FindRigidbody(go) != c->attached_) {
      RemoveCollider(*c);
      AddCollider(*c);
    }
  }
  for (size_t i = 0; i < go.transform().childCount(); ++i) Reattach(go.transform().GetChild(i)->gameObject());
}

void PhysicsSystem::PushCollider(Collider& c) {
  if (!c.handle_) return;
  const int layer = LayerOf(c.gameObject());
  if (layer != c.pushedLayer_) {
    world_.SetColliderLayer(c.handle_, layer);
    c.pushedLayer_ = layer;
  }
  world_.SetColliderShape(c.handle_, c.WorldShape());  // no-op when unchanged
  if (c.attached_) {
    const Pose local = LocalPoseIn(c, c.attached_->transform());
    if (!Near(local, c.pushedLocal_)) {
      world_.SetColliderLocalPose(c.handle_, local);
      c.pushedLocal_ = local;
    }
    c.syncedChange_ = c.transform().changeCount();
    return;
  }
  const Pose shapePose = c.ShapeWorldPose();
  if (!Near(shapePose, c.pushedLocal_)) {
    world_.SetPose(c.ownBody_, shapePose);
    c.pushedLocal_ = shapePose;
  }
  c.syncedChange_ = c.transform().changeCount();
}

// ======================================== Delivery ========================================

bool PhysicsSystem::EndedThisStep(const ContactPair& pair) const {
  return std::binary_search(endedThisStep_.begin(), endedThisStep_.end(), std::make_pair(pair.idA, pair.idB));
}

void PhysicsSystem::DeliverEnded(const EndedContacts& ended, Collider* removed,
                                 ColliderHandle removedHandle) {
  if (ended.triggers.empty() && ended.collisions.empty()) return;
  // Resolved now, while the removed collider's handle still names it; pointers stay valid for the frame.
  auto resolve = [&](ColliderHandle h) { return h == removedHandle ? removed : ColliderOf(h); };
  auto queue = [&](const std::vector<ContactPair>& pairs, bool trigger) {
    for (const ContactPair& p : pairs) {
      if (delivering_) endedThisStep_.emplace_back(p.idA, p.idB);
      Collider* a = resolve(p.a);
      Collider* b = resolve(p.b);
      if (a && b) exits_.push_back({trigger, p, a, b});
    }
  };
  queue(ended.triggers, true);
  queue(ended.collisions, false);
  if (delivering_) std::sort(endedThisStep_.begin(), endedThisStep_.end());
  // Outside an event (a collider disabled from game code) the exits go out now; inside one they wait for
  // it to reach both sides, so nobody hears an exit before the enter it ends.
  if (!delivering_ && !draining_) DrainExits();
}

void PhysicsSystem::DrainExits() {
  if (draining_) return;
  draining_ = true;
  for (size_t i = 0; i < exits_.size(); ++i) {  // handlers may queue more
    const QueuedExit e = exits_[i];
    if (e.trigger)
      DeliverTrigger(kExit, *e.a, *e.b);
    else
      DeliverCollision(kExit, e.pair, *e.a, *e.b, nullptr);
  }
  exits_.clear();
  draining_ = false;
}

void PhysicsSystem::DeliverTrigger(int kind, Collider& a, Collider& b) {
  auto send = [kind](Component& to, Collider& other) {
    switch (kind) {
      case kEnter:
        to.OnTriggerEnter(other);
        break;
      case kStay:
        to.OnTriggerStay(other);  // only components with the hook are called (below)
        break;
      default:
        to.OnTriggerExit(other);
        break;
    }
  };
  const uint32_t needed = kind == kStay ? static_cast<uint32_t>(kHookTriggerStay) : 0u;
  ForEachReceiver(a, a.attachedRigidbody(), needed, [&](Component& to) { send(to, b); });
  ForEachReceiver(b, b.attachedRigidbody(), needed, [&](Component& to) { send(to, a); });
}

void PhysicsSystem::DeliverCollision(int kind, const ContactPair& pair, Collider& a, Collider& b,
                                     const ContactEvents* events) {
  auto send = [kind](Component& to, const Collision& c) {
    switch (kind) {
      case kEnter:
        to.OnCollisionEnter(c);
        break;
      case kStay:
        to.OnCollisionStay(c);  // only components with the hook are called (below)
        break;
      default:
        to.OnCollisionExit(c);
        break;
    }
  };
  std::span<const ContactPoint> points;
  if (events && pair.pointCount > 0) points = {events->points.data() + pair.firstPoint, pair.pointCount};

  Collision toA;
  toA.collider = &b;
  toA.thisCollider = &a;
  toA.rigidbody = b.attachedRigidbody();
  toA.relativeVelocity = pair.relativeVelocity;
  toA.contacts = points;  // the world's normals already point from b to a
  const uint32_t needed = kind == kStay ? static_cast<uint32_t>(kHookCollisionStay) : 0u;
  ForEachReceiver(a, a.attachedRigidbody(), needed, [&](Component& to) { send(to, toA); });

  // A stay that nobody on b's side listens to needs no flipped copy of the points.
  if (needed && !AnyReceiver(b, b.attachedRigidbody(), needed)) return;
  // Copied after A's handlers ran: only exits nest inside them, and exits carry no points.
  flipped_.assign(points.begin(), points.end());
  for (ContactPoint& p : flipped_) p.normal = -p.normal;
  Collision toB;
  toB.collider = &a;
  toB.thisCollider = &b;
  toB.rigidbody = a.attachedRigidbody();
  toB.relativeVelocity = -pair.relativeVelocity;
  toB.contacts = flipped_;
  ForEachReceiver(b, b.attachedRigidbody(), needed, [&](Component& to) { send(to, toB); });
}

// ======================================== Queries ========================================

void PhysicsSystem::FillHit(const RayHit& in, RaycastHit& out) const {
  out.collider = ColliderOf(in.collider);
  out.rigidbody = RigidbodyOf(in.body);
  out.point = in.point;
  out.normal = in.normal;
  out.distance = in.distance;
}

bool PhysicsSystem::Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, float maxDistance,
                            QueryFilter filter) const {
  RayHit h;
  if (!world_.Raycast(origin, direction, maxDistance, h, filter)) return false;
  FillHit(h, hit);
  return true;
}

int PhysicsSystem::RaycastAll(glm::vec3 origin, glm::vec3 direction, std::vector<RaycastHit>& hits,
                              float maxDistance, QueryFilter filter) const {
  world_.RaycastAll(origin, direction, maxDistance, scratchHits_, filter);
  hits.resize(scratchHits_.size());
  for (size_t i = 0; i < scratchHits_.size(); ++i) FillHit(scratchHits_[i], hits[i]);
  return static_cast<int>(hits.size());
}

bool PhysicsSystem::SphereCast(glm::vec3 origin, float radius, glm::vec3 direction, RaycastHit& hit,
                               float maxDistance, QueryFilter filter) const {
  RayHit h;
  if (!world_.SphereCast(origin, radius, direction, maxDistance, h, filter)) return false;
  FillHit(h, hit);
  return true;
}

int PhysicsSystem::SphereCastAll(glm::vec3 origin, float radius, glm::vec3 direction,
                                 std::vector<RaycastHit>& hits, float maxDistance, QueryFilter filter) const {
  world_.SphereCastAll(origin, radius, direction, maxDistance, scratchHits_, filter);
  hits.resize(scratchHits_.size());
  for (size_t i = 0; i < scratchHits_.size(); ++i) FillHit(scratchHits_[i], hits[i]);
  return static_cast<int>(hits.size());
}

int PhysicsSystem::OverlapSphere(glm::vec3 center, float radius, std::span<Collider*> out,
                                 QueryFilter filter) const {
  if (scratchHandles_.size() < out.size()) scratchHandles_.resize(out.size());
  const int n = world_.OverlapSphere(center, radius, std::span(scratchHandles_.data(), out.size()), filter);
  for (int i = 0; i < n; ++i) out[i] = ColliderOf(scratchHandles_[i]);
  return n;
}

int PhysicsSystem::OverlapBox(glm::vec3 center, glm::vec3 halfExtents, glm::quat rotation,
                              std::span<Collider*> out, QueryFilter filter) const {
  if (scratchHandles_.size() < out.size()) scratchHandles_.resize(out.size());
  const int n =
      world_.OverlapBox(center, halfExtents, rotation, std::span(scratchHandles_.data(), out.size()), filter);
  for (int i = 0; i < n; ++i) out[i] = ColliderOf(scratchHandles_[i]);
  return n;
}

int PhysicsSystem::OverlapSphere(glm::vec3 center, float radius, std::vector<Collider*>& out,
                                 QueryFilter filter) const {
  const size_t all = static_cast<size_t>(world_.colliderCount());
  if (scratchHandles_.size() < all) scratchHandles_.resize(all);
  const int n = world_.OverlapSphere(center, radius, std::span(scratchHandles_.data(), all), filter);
  out.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) out[i] = ColliderOf(scratchHandles_[i]);
  return n;
}

}  // namespace vl
