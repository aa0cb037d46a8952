#pragma once
// Small value types shared by the physics world, its queries and the components: handles, poses, bounds,
// query filters and hits. Distances are in world units (metres), angles in radians, masses in kilograms.
#include <compare>
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace vl {

// A reference to a body of a PhysicsWorld. The generation changes when the slot is reused, so a handle kept
// past DestroyBody is detected as stale (PhysicsWorld::IsValid) instead of reaching another body.
struct BodyHandle {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 = never valid
  explicit operator bool() const { return generation != 0; }
  auto operator<=>(const BodyHandle&) const = default;
};

// A reference to a collider of a PhysicsWorld, generation-checked like BodyHandle.
struct ColliderHandle {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 = never valid
  explicit operator bool() const { return generation != 0; }
  auto operator<=>(const ColliderHandle&) const = default;
};

// Position and orientation in world space (or relative to a body, for a collider's local pose).
struct Pose {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// Axis-aligned box in world space. An empty Bounds has zero extents at its centre.
struct Bounds {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};
  glm::vec3 center() const { return (min + max) * 0.5f; }
  glm::vec3 size() const { return max - min; }
  glm::vec3 extents() const { return (max - min) * 0.5f; }
  bool Contains(glm::vec3 p) const {
    return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y && p.z <= max.z;
  }
};

constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
constexpr int kLayerCount = 32;

// Whether a query sees trigger colliders.
enum class QueryTriggers : uint8_t { Ignore, Collide };

struct QueryFilter {
  uint32_t layerMask = kAllLayers;                  // bit i set = colliders on layer i are seen
  QueryTriggers triggers = QueryTriggers::Collide;  // triggers are seen unless Ignore
};

// One result of a ray or sphere cast.
struct RayHit {
  ColliderHandle collider;
  BodyHandle body;
  glm::vec3 point{0.0f};   // on the collider's surface
  glm::vec3 normal{0.0f};  // unit, pointing out of the collider
  float distance = 0.0f;   // along the cast, from its origin; 0 for a sphere cast that starts overlapping
};

}  // namespace vl
