/*
 * Sends a coin object on one randomised jump towards a bridge and settles the result when the
 * tween completes. Awake must run before ThrowToBridge, because the throw draws from the stream
 * set up there.
 */
#include "game/digging/mesh_particles_dollar.h"

#include "engine/core/game_object.h"
#include "engine/core/random_source.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/tween/tween_system.h"
#include "game/digging/move_to_transform.h"

namespace game {
void MeshParticlesDollar::Awake() { rng_ = vl::RandomSource::Global().Next("MeshParticlesDollar"); }

void MeshParticlesDollar::ThrowToBridge(IBridgeCoinTarget& bridge) {
  // The spread is rolled once, so the landing point stays fixed even if the bridge moves during
  // the flight.
  const glm::vec3 end =
      bridge.CoinTargetPosition() + glm::vec3(rng_.Range(-0.8f, 0.8f), 0.0f, rng_.Range(-0.8f, 0.8f));
  const float height = 2.0f + rng_.Range(-0.2f, 0.4f);
  const float duration = 0.4f + rng_.Range(-0.1f, 0.25f);
  vl::TweenSystem::Of(scene()).Jump(transform(), end, height, 1, duration).OnComplete([this, &bridge] {
    bridge.ReceiveCoin();
    // Destruction comes last because the callback still reaches the scene through this coin.
    scene().Destroy(gameObject());
  });
}

VL_REGISTER(MeshParticlesDollar) {
  vl::ComponentClass<MeshParticlesDollar>("MeshParticlesDollar")
      .Field("moveToTransform", &MeshParticlesDollar::moveToTransform)
      .Field("throwToBridgeSpeed", &MeshParticlesDollar::throwToBridgeSpeed);
}

}  // namespace game
