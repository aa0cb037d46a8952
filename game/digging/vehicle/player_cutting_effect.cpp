/*
 * Runs a group of sand particle systems as one, with _isActive as the latch between starting and
 * stopping. While it is set, a further Apply changes nothing, so a new speed or colour gets
 * through only after StopAll. Update releases the latch by itself when the vehicle's body slows
 * down.
 */
#include "game/digging/vehicle/player_cutting_effect.h"

#include <glm/geometric.hpp>

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/physics/rigidbody.h"
#include "game/digging/vehicle/player_controller.h"
#include "game/digging/vehicle/sand_particles.h"

namespace game {

void PlayerCuttingEffect::Awake() {
  if (!_particles.empty()) return;
  std::vector<SandParticles*> found;
  gameObject().GetComponentsInChildren(found, true);
  for (SandParticles* p : found) _particles.push_back({p});
}

void PlayerCuttingEffect::Apply(float speedMultiplier, const glm::vec4& color) {
  if (_isActive) return;
  for (const CachedParticleSystem& c : _particles) {
    SandParticles* p = c.system.Get();
    if (!p) continue;
    // Spawn reads the speed and colour as it throws a grain, so both have to be set before Emit,
    // which spawns at once.
    p->speedModifier = speedMultiplier;
    p->startColor = color;
    if (p->hasBursts)
      p->Emit(_burstSize);
    else
      p->Play();
  }
  _isActive = true;
}

void PlayerCuttingEffect::StopAll() {
  if (!_isActive) return;
  for (const CachedParticleSystem& c : _particles)
    if (SandParticles* p = c.system.Get()) p->Stop();
  _isActive = false;
}

void PlayerCuttingEffect::Update() {
  if (!GetIsReadyToUpdate()) return;
  const PlayerController* controller = _movementController.Get();
  const vl::Rigidbody* body = controller ? controller->rb.Get() : nullptr;
  // With no controller or body there is no speed to judge by, so the effect then stays active
  // until StopAll is called.
  if (body && glm::length(body->velocity()) < 0.1f) StopAll();
}

VL_REGISTER(PlayerCuttingEffect) {
  vl::Record<CachedParticleSystem>("CachedParticleSystem").Field("system", &CachedParticleSystem::system);
  vl::ComponentClass<PlayerCuttingEffect>("PlayerCuttingEffect")
      .Base<AsyncMono>()
      .Field("_movementController", &PlayerCuttingEffect::_movementController)
      .Field("_burstSize", &PlayerCuttingEffect::_burstSize)
      .Field("_particles", &PlayerCuttingEffect::_particles);
}

}  // namespace game
