#pragma once
// Physics queries for game code, on the active scene's physics world: rays, sphere casts, overlaps and
// closest points that answer with Collider components. Layer masks select what is seen (bit i = layer i;
// LayerMask::GetMask builds one from names); triggers are seen unless QueryTriggers::Ignore.
//
// Queries see the world as the last fixed step left it (plus teleports since); call Physics::SyncTransforms
// first to include transforms moved since. Collider pointers stay valid for the rest of the frame.
#include <initializer_list>
#include <limits>
#include <span>
#include <string_view>
#include <vector>

#include "engine/physics/physics_types.h"

namespace vl {

class Collider;
class Rigidbody;
class Transform;
class PhysicsSystem;

struct RaycastHit {
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // the collider's rigidbody; nullptr for a static collider
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};  // unit, out of the collider
  float distance = 0.0f;
  Transform& transform() const;  // the collider's
};

constexpr float kInfinity = std::numeric_limits<float>::infinity();

class Physics {
 public:
  static bool Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                      uint32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Collide);
  // Every hit, nearest first; `hits` is cleared first. Returns the count.
  static int RaycastAll(glm::vec3 origin, glm::vec3 direction, std::vector<RaycastHit>& hits,
                        float maxDistance = kInfinity, uint32_t layerMask = kAllLayers,
                        QueryTriggers triggers = QueryTriggers::Collide);
  // The first collider a sphere swept along `direction` meets; colliders it starts in are skipped.
  static bool SphereCast(glm::vec3 origin, float radius, glm::vec3 direction, RaycastHit& hit,
                         float maxDistance = kInfinity, uint32_t layerMask = kAllLayers,
                         QueryTriggers triggers = QueryTriggers::Collide);
  // Every collider met, nearest first; those the sphere starts in come first with distance 0.
  static int SphereCastAll(glm::vec3 origin, float radius, glm::vec3 direction, std::vector<RaycastHit>& hits,
                           float maxDistance = kInfinity, uint32_t layerMask = kAllLayers,
                           QueryTriggers triggers = QueryTriggers::Collide);
  // Colliders touching the sphere, in the order they entered the world; `out` is cleared first. Returns
  // the count.
  static int OverlapSphere(glm::vec3 center, float radius, std::vector<Collider*>& out,
                           uint32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Collide);
  // The same into a fixed buffer; returns how many were written.
  static int OverlapSphere(glm::vec3 center, float radius, std::span<Collider*> out,
                           uint32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Collide);
  // Colliders touching the box of `halfExtents` turned by `rotation` around `center`, in the order they
  // entered the world, into a fixed buffer; returns how many were written.
  static int OverlapBox(glm::vec3 center, glm::vec3 halfExtents, glm::quat rotation, std::span<Collider*> out,
                        uint32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Collide);
  // The collider's point nearest to `point` (the point itself when inside), where its transform is now.
  static glm::vec3 ClosestPoint(glm::vec3 point, const Collider& collider);
  // Pushes transforms moved since the last fixed step into the world, so queries see them.
  static void SyncTransforms();
  // The physics of the active scene; nullptr when there is no active scene or it has no physics yet.
  static PhysicsSystem* Active();
};

namespace LayerMask {
// The mask of the named layers of the active physics layer table; unknown names are logged and left out.
uint32_t GetMask(std::initializer_list<std::string_view> names);
int NameToLayer(std::string_view name);  // -1 when unknown
}  // namespace LayerMask

}  // namespace vl
