#pragma once
// Collision shapes and their exact geometry. A shape is described in its own frame: centred on the origin,
// a capsule along +Y, a plane's surface at y = 0 with its thickness below. The queries of the physics world
// use these functions, so casts and closest points are exact for every primitive (no collision margin).
#include "engine/physics/physics_types.h"

namespace vl {

enum class ShapeType : uint8_t {
  Box,      // size = full extents
  Sphere,   // radius
  Capsule,  // radius, height = total length along Y including both caps (at least 2 * radius)
  Plane,    // a flat box: size.x and size.z span the surface at y = 0, size.y is the thickness below it
};

struct ShapeDesc {
  ShapeType type = ShapeType::Box;
  glm::vec3 size{1.0f};  // Box, Plane
  float radius = 0.5f;   // Sphere, Capsule
  float height = 2.0f;   // Capsule

  static ShapeDesc Box(glm::vec3 size) { return {ShapeType::Box, size, 0.5f, 2.0f}; }
  static ShapeDesc Sphere(float radius) { return {ShapeType::Sphere, glm::vec3(1.0f), radius, 2.0f}; }
  static ShapeDesc Capsule(float radius, float height) {
    return {ShapeType::Capsule, glm::vec3(1.0f), radius, height};
  }
  // thickness 0.1 is enough that small pieces do not tunnel through at a 0.02 s step
  static ShapeDesc Plane(float sizeX, float sizeZ, float thickness = 0.1f) {
    return {ShapeType::Plane, glm::vec3(sizeX, thickness, sizeZ), 0.5f, 2.0f};
  }
};

constexpr float kMinShapeSize = 0.001f;  // metres; smaller, zero, negative or NaN sizes become this
constexpr float kMaxShapeSize = 1.0e5f;  // metres; larger or infinite sizes become this

// The shape with every size finite and within [kMinShapeSize, kMaxShapeSize] (a capsule's height at least
// twice its radius). `changed` (optional) tells whether anything had to be clamped.
ShapeDesc SanitizeShape(const ShapeDesc& shape, bool* changed = nullptr);

// The point of the shape (placed at `pose`) nearest to `point`; `point` itself when it lies inside.
glm::vec3 ClosestPointOnShape(const ShapeDesc& shape, const Pose& pose, glm::vec3 point);

// Ray against the shape. `direction` is unit length. A ray that starts inside the shape does not hit it.
// On a hit, `distance` is in [0, maxDistance] and `normal` points out of the shape.
bool RaycastShape(const ShapeDesc& shape, const Pose& pose, glm::vec3 origin, glm::vec3 direction,
                  float maxDistance, float& distance, glm::vec3& normal);

enum class SweepResult : uint8_t { Miss, Hit, StartsOverlapping };

// A sphere of `radius` swept from `origin` along unit `direction` up to `maxDistance`. On Hit, `point` is
// the first contact on the shape's surface and `normal` points out of the shape at it. A sphere that already
// overlaps the shape at the origin gives StartsOverlapping (distance 0, point = the shape's closest point to
// the origin, normal = -direction).
SweepResult SphereCastShape(const ShapeDesc& shape, const Pose& pose, glm::vec3 origin, float radius,
                            glm::vec3 direction, float maxDistance, float& distance, glm::vec3& point,
                            glm::vec3& normal);

// Whether a sphere overlaps the shape (touching counts).
bool SphereOverlapsShape(const ShapeDesc& shape, const Pose& pose, glm::vec3 center, float radius);

// Whether an oriented box (centre and rotation in `box`, half extents `half`) overlaps the shape (touching
// counts). Exact for every shape: separating axes against boxes and planes, closest points otherwise.
bool BoxOverlapsShape(const ShapeDesc& shape, const Pose& pose, const Pose& box, glm::vec3 half);

// The tight world-space box around the shape placed at `pose`.
Bounds ShapeBounds(const ShapeDesc& shape, const Pose& pose);

// Volume in cubic metres (the weight of each collider in an automatic centre of mass).
float ShapeVolume(const ShapeDesc& shape);

}  // namespace vl
