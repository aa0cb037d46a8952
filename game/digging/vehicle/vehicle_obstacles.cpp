/*
 * Turns a wanted velocity into one that does not drive into nearby solids, working out directions
 * in the horizontal plane. Filter sets spheres along the flattened forward axis, collects overlaps
 * and gives Slide the outward direction and depth of each accepted contact. Every contact starts
 * from the velocity the previous one left.
 */
#include "game/digging/vehicle/vehicle_obstacles.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/physics/collider.h"
#include "engine/physics/queries.h"

namespace game {

glm::vec3 VehicleObstacles::Slide(const glm::vec3& velocity, const glm::vec3& normal, float penetration,
                                  float dt, float maxPushSpeed) {
  glm::vec3 v = velocity;
  const float into = glm::dot(v, normal);
  // Sideways and outward motion is kept: (3, 0, -2) against a normal of (0, 0, 1) gives into = -2
  // and leaves (3, 0, 0).
  if (into < 0.0f) v -= normal * into;
  // Leaving 0.3 m of overlap within a 0.02 s step would take 15 m/s; the default limit holds that
  // to 6.
  if (penetration > 0.0f && dt > 0.0f) v += normal * std::min(penetration / dt, maxPushSpeed);
  return v;
}

glm::vec3 VehicleObstacles::Filter(const glm::vec3& velocity, float dt) {
  contacts_ = 0;
  const vl::Transform& t = transform();
  const glm::vec3 origin = t.position();
  glm::vec3 forward = t.forward();
  forward.y = 0.0f;
  const float flat = glm::length(forward);
  // A forward pointing almost straight up or down has no heading to normalise, so world +Z is
  // used.
  forward = flat > 1e-4f ? forward / flat : glm::vec3(0.0f, 0.0f, 1.0f);

  glm::vec3 v = velocity;
  for (const float offset : probeOffsets) {
    const glm::vec3 centre = origin + forward * offset + glm::vec3(0.0f, probeHeight, 0.0f);
    // The buffer is reused for each probe, so only its first found entries are current.
    const int found =
        vl::Physics::OverlapSphere(centre, probeRadius, overlaps_, vl::kAllLayers, vl::QueryTriggers::Ignore);
    for (int i = 0; i < found; ++i) {
      const vl::Collider* collider = overlaps_[i];
      if (!collider || collider->isTrigger || collider->attachedRigidbody()) continue;
      const glm::vec3 nearest = collider->ClosestPoint(centre);
      // With the origin at height 0, a kerb 0.3 m high stays under the default 0.35 and is driven
      // over.
      if (nearest.y < origin.y + floorHeight) continue;
      glm::vec3 away = centre - nearest;
      away.y = 0.0f;
      float distance = glm::length(away);
      if (distance < 1e-4f) {
        // The probe's centre is inside: leave towards the side the shape's middle is not.
        const vl::Bounds b = collider->bounds();
        away = centre - b.center();
        away.y = 0.0f;
        const float len = glm::length(away);
        // With the shape's middle straight above or below the centre there is no side to choose,
        // so the way out is backwards.
        away = len > 1e-4f ? away / len : -forward;
        distance = 0.0f;
      } else {
        away /= distance;
      }
      // A radius of 1.15 and a distance of 0.9 give 0.25 m; with distance set to 0, the whole
      // radius counts as depth.
      const float penetration = probeRadius - distance;
      if (penetration <= 0.0f) continue;
      ++contacts_;
      v = Slide(v, away, penetration, dt, pushOutSpeed);
    }
  }
  return v;
}

VL_REGISTER(VehicleObstacles) {
  vl::ComponentClass<VehicleObstacles>("VehicleObstacles")
      .Field("probeOffsets", &VehicleObstacles::probeOffsets)
      .Field("probeRadius", &VehicleObstacles::probeRadius)
      .Field("probeHeight", &VehicleObstacles::probeHeight)
      .Field("floorHeight", &VehicleObstacles::floorHeight)
      .Field("pushOutSpeed", &VehicleObstacles::pushOutSpeed);
}

}  // namespace game
