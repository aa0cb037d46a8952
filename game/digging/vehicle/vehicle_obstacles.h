#pragma once
// VehicleObstacles: keeps the vehicle out of the level's static geometry (the sale booth, rocks, buildings,
// the walls along the island's edge). The chassis is a trigger, so the physics never stops the vehicle:
// each physics step the controller hands its velocity here, and whatever part of it heads into a solid
// static collider is taken away (the vehicle slides along a wall), plus a push out of any overlap left by
// turning.
//
// The vehicle's outline is a row of spheres along its forward axis (rear, middle, shovel). What counts as
// an obstacle: a solid collider without a rigidbody whose nearest point lies above floorHeight, so the
// ground, the sand planes and the sale pad are driven over; loose pieces (they have bodies) are shoved by
// the shovel, and breakable props and dunes (triggers) break and shrink as before.
#include <array>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/component.h"

namespace vl {
class Collider;
}

namespace game {

class VehicleObstacles : public vl::Component {
 public:
  // Authored.
  std::vector<float> probeOffsets{-1.0f, 0.4f, 1.8f};  // metres along the vehicle's forward
  float probeRadius = 1.15f;                           // metres
  float probeHeight = 0.9f;                            // metres above the vehicle's origin
  float floorHeight = 0.35f;                           // metres above the origin: lower contacts are ground
  float pushOutSpeed = 6.0f;                           // metres per second at most to leave an overlap

  // The velocity (m/s, horizontal) the vehicle may take this step of `dt` seconds.
  glm::vec3 Filter(const glm::vec3& velocity, float dt);
  int contactsLastStep() const { return contacts_; }  // obstacle contacts found by the last Filter

  // The pure rule for one contact: `velocity` without its part along -normal (normal: unit, horizontal,
  // out of the obstacle), plus a push out of `penetration` metres within a step of `dt`, at most
  // `maxPushSpeed`.
  static glm::vec3 Slide(const glm::vec3& velocity, const glm::vec3& normal, float penetration, float dt,
                         float maxPushSpeed);

 private:
  std::array<vl::Collider*, 32> overlaps_{};
  int contacts_ = 0;
};

}  // namespace game
