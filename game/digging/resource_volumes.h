#pragma once
// Trigger volumes of a level that act on sand pieces (authored wiring):
//   ReturnResourceToPool   any piece that enters goes back to its pool (water, the level's edge)
//   DisablePhysicsTrigger  while active, holds the pieces that enter, frozen under itself; releases them
//                          to the level when they leave or when it is disabled
#include <vector>

#include "engine/core/component.h"

namespace game {

class MeshParticles;

class ReturnResourceToPool : public vl::Component {
 public:
  void OnTriggerEnter(vl::Collider& other) override;
};

class DisablePhysicsTrigger : public vl::Component {
 public:
  static constexpr int kResourcesCapacity = 20;

  bool _isActive = false;
  std::vector<MeshParticles*> _resourcesInside;  // each once

  DisablePhysicsTrigger() { _resourcesInside.reserve(kResourcesCapacity); }

  void Enable() { _isActive = true; }
  void Disable();  // releases every held piece

  void OnTriggerEnter(vl::Collider& other) override;
  void OnTriggerExit(vl::Collider& other) override;
  void OnDestroy() override { _resourcesInside.clear(); }

 private:
  void Release(MeshParticles& piece);
};

}  // namespace game
