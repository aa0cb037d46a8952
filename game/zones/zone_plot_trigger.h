#pragma once
// ZonePlotTrigger: the plot's trigger volume. A collider tagged "Player" entering or leaving it enters or
// leaves the zone (ZoneLocker::PlayerEnterZone / PlayerLeaveZone).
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

}  // namespace game
