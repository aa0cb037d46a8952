#pragma once
// PhysicsSystem: the physics of one scene. It owns the scene's PhysicsWorld and, at each fixed step (after
// every component's FixedUpdate and the fixed-step tweens):
//   1. pushes what moved into the world: for each Rigidbody and Collider whose transform changed since it
//      was last synced (Transform::changeCount), simulated and static bodies are teleported there,
//      kinematic bodies get it as their target for this step; collider sizes follow the scale and their
//      layer the object's layer;
//   2. steps the world once by Time::fixedDeltaTime;
//   3. writes the pose of every simulated body that moved (and of kinematic bodies moved by MovePosition)
//      back to its transform;
//   4. delivers the step's events: trigger enters, stays, exits, then collision enters, stays, exits, each
//      in the world's order (by the pair's collider ids).
//
// Delivery rules:
//   - An event goes to both objects: to every component that is enabled on an active object and not being
//     destroyed, on the collider's own object and, when different, on its rigidbody's object. Each side
//     receives the other side's collider (or a Collision seen from its side).
//   - A pair gets at most one event per step. When a handler takes a collider out of the world during the
//     delivery, that collider's pairs end with an exit, delivered to both sides as soon as the event being
//     delivered has reached both of its sides; their remaining events of the step are dropped.
//   - A collider that leaves the world (disabled, its object deactivated or destroyed, its rigidbody
//     disabled) ends its contacts at that moment with exits to the other side, so no contact is left stale;
//     see collider.h. A destroyed or destroying component never receives anything.
#include <memory>
#include <span>
#include <vector>

#include "engine/core/scene_system.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/queries.h"

namespace vl {

class Scene;
class GameObject;
class Collider;
class Rigidbody;
struct Collision;

class PhysicsSystem final : public SceneSystem {
 public:
  // Layers come from the engine's PhysicsLayers service when one is provided, else the default table.
  explicit PhysicsSystem(Scene& scene);
  ~PhysicsSystem() override;

  static PhysicsSystem& Of(Scene& scene);  // added to the scene on first use

  int order() const override { return 100; }  // after the fixed-step tweens, which move kinematic bodies
  void OnFixedStep(Scene& scene, const Time& time) override;

  PhysicsWorld& world() { return world_; }
  const PhysicsWorld& world() const { return world_; }
  void SetLayers(const PhysicsLayers& layers) { world_.SetLayers(layers); }
  const PhysicsLayers& layers() const { return world_.layers(); }
  // Pushes transforms changed since the last step (step 1 above) without stepping.
  void SyncTransforms();
  // Room for `objects` more bodies and colliders coming and going, with their pairs and contact events, in
  // the world, in Bullet's blocks and in the delivery lists (see PhysicsWorld::ReservePairs): called while
  // a level loads, so that play reaches these counts without allocating.
  void Reserve(int objects, int hubs, int hubPartners);
  // Room in the world (PhysicsWorld::Reserve) for every collider under `root` that is switched off now and
  // may be switched on in play (a building bought with its zone, a panel's trigger): counted from the
  // level as built, while it loads. Returns the colliders counted.
  int ReserveForSwitchedOff(GameObject& root);

  // Queries, answered with components (the static Physics functions call these on the active scene).
  bool Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, float maxDistance,
               QueryFilter filter = {}) const;
  int RaycastAll(glm::vec3 origin, glm::vec3 direction, std::vector<RaycastHit>& hits, float maxDistance,
                 QueryFilter filter = {}) const;
  bool SphereCast(glm::vec3 origin, float radius, glm::vec3 direction, RaycastHit& hit, float maxDistance,
                  QueryFilter filter = {}) const;
  int SphereCastAll(glm::vec3 origin, float radius, glm::vec3 direction, std::vector<RaycastHit>& hits,
                    float maxDistance, QueryFilter filter = {}) const;
  int OverlapSphere(glm::vec3 center, float radius, std::span<Collider*> out, QueryFilter filter = {}) const;
  int OverlapSphere(glm::vec3 center, float radius, std::vector<Collider*>& out,
                    QueryFilter filter = {}) const;
  int OverlapBox(glm::vec3 center, glm::vec3 halfExtents, glm::quat rotation, std::span<Collider*> out,
                 QueryFilter filter = {}) const;

  Collider* ColliderOf(ColliderHandle handle) const;
  Rigidbody* RigidbodyOf(BodyHandle handle) const;
  size_t bodyCount() const { return bodies_.size(); }         // rigidbodies in the world
  size_t colliderCount() const { return colliders_.size(); }  // colliders in the world

 private:
  friend class Collider;
  friend class Rigidbody;

  // Component side.
  void EnsureBody(Rigidbody& rb);
  void EnableBody(Rigidbody& rb);
  void DisableBody(Rigidbody& rb);
  void DestroyBody(Rigidbody& rb);
  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c);
  void Reattach(GameObject& root);
  void PushBody(Rigidbody& rb);
  void NoteRiderPose(Rigidbody& rb);           // a welded body's local pose as the world has it now
  bool RidesAlong(const Rigidbody& rb) const;  // welded, and moved only with its holder's object
  void PushCollider(Collider& c);
  static Rigidbody* FindRigidbody(const GameObject& object);

  // Delivery.
  struct EndedScope;
  struct StepItem {
    int kind;  // enter, stay, exit
    bool trigger;
    const ContactPair* pair;
    Collider* a;
    Collider* b;
  };
  void DeliverEnded(const EndedContacts& ended, Collider* removed, ColliderHandle removedHandle);
  void DrainExits();
  void DeliverTrigger(int kind, Collider& a, Collider& b);
  void DeliverCollision(int kind, const ContactPair& pair, Collider& a, Collider& b,
                        const ContactEvents* events);
  bool EndedThisStep(const ContactPair& pair) const;
  void FillHit(const RayHit& in, RaycastHit& out) const;

  Scene& scene_;
  PhysicsWorld world_;
  std::vector<Rigidbody*> bodies_;                         // enabled rigidbodies
  std::vector<Collider*> colliders_;                       // colliders in the world
  std::vector<Rigidbody*> moveTargets_;                    // kinematic bodies moved by MovePosition this step
  std::vector<std::unique_ptr<EndedContacts>> endedPool_;  // one per nesting level of removals
  int endedDepth_ = 0;
  bool delivering_ = false;  // inside the step's delivery
  bool draining_ = false;    // delivering queued exits
  struct QueuedExit {
    bool trigger;
    ContactPair pair;
    Collider* a;
    Collider* b;
  };
  std::vector<QueuedExit> exits_;    // ended contacts waiting for the event being delivered to finish
  std::vector<StepItem> stepItems_;  // this step's events, resolved
  std::vector<std::pair<uint64_t, uint64_t>> endedThisStep_;  // pairs ended during the delivery, sorted
  std::vector<ContactPoint> flipped_;                         // contacts seen from b's side
  std::vector<Collider*> scratchColliders_;
  mutable std::vector<RayHit> scratchHits_;
  mutable std::vector<ColliderHandle> scratchHandles_;
};

}  // namespace vl
