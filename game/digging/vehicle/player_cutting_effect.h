#pragma once
// PlayerCuttingEffect: the sand spray at one end of the shovel. The cutting contact stops every effect and
// applies the one nearest to a dug cell, in the sand's colour, faster the faster the vehicle goes.
#include <glm/vec4.hpp>
#include <vector>

#include "engine/core/ref.h"
#include "game/ground/async_mono.h"

namespace game {

class PlayerController;
class SandParticles;

// A particle system of the effect (its renderer is part of it).
struct CachedParticleSystem {
  vl::Ref<SandParticles> system;
};

class PlayerCuttingEffect : public AsyncMono {
 public:
  vl::Ref<PlayerController> _movementController;
  int32_t _burstSize = 10;                       // grains a bursting system emits at once
  std::vector<CachedParticleSystem> _particles;  // the systems below this object when left empty
  bool _isActive = false;

  // Nothing when active already. Every system takes the speed multiplier and colour, then bursts
  // _burstSize grains (or plays, without bursts); the effect becomes active.
  void Apply(float speedMultiplier, const glm::vec4& color);
  void StopAll();  // when active: every system stops; the effect becomes inactive
  bool isActive() const { return _isActive; }

  void Awake() override;
  void Update() override;  // stops itself once the vehicle body is nearly still (< 0.1 m/s)
};

}  // namespace game
