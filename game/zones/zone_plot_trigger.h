#pragma once
// ZonePlotTrigger: the plot's trigger volume. A collider tagged "Player" entering or leaving it enters or
// leaves the zone (ZoneLocker::PlayerEnterZone / PlayerLeaveZone).
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace vl {
class Collider;
class GameObject;
}  // namespace vl

namespace game {

class ZoneLocker;

class ZonePlotTrigger : public vl::Component {
 public:
  vl::Ref<ZoneLocker> zoneLocker;  // the locker on this object when unset

  void Awake() override;
  void OnTriggerEnter(vl::Collider& other) override;
  void OnTriggerExit(vl::Collider& other) override;
};

// WorldAnchoredLabel: keeps a HUD rect over a point of the world (a building's count, a plot's price), hidden
// while the point is behind the camera.
class WorldAnchoredLabel : public vl::Component {
 public:
  vl::Ref<vl::GameObject> target;      // the world object followed
  glm::vec3 offset{0.0f, 3.0f, 0.0f};  // metres above it

  void LateUpdate() override;
};

}  // namespace game
