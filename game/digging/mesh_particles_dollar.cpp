#include "game/digging/mesh_particles_dollar.h"

#include <random>

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/tween/tween_system.h"
#include "game/digging/move_to_transform.h"

namespace game {
namespace {

float Uniform(float lo, float hi) {
  static std::mt19937 rng(0x5eed);  // fixed seed: headless runs repeat
  return std::uniform_real_distribution<float>(lo, hi)(rng);
}

}  // namespace

void MeshParticlesDollar::ThrowToBridge(IBridgeCoinTarget& bridge) {
  const glm::vec3 end =
      bridge.CoinTargetPosition() + glm::vec3(Uniform(-0.8f, 0.8f), 0.0f, Uniform(-0.8f, 0.8f));
  const float height = 2.0f + Uniform(-0.2f, 0.4f);
  const float duration = 0.4f + Uniform(-0.1f, 0.25f);
  vl::TweenSystem::Of(scene()).Jump(transform(), end, height, 1, duration).OnComplete([this, &bridge] {
    bridge.ReceiveCoin();
    scene().Destroy(gameObject());
  });
}

VL_REGISTER(MeshParticlesDollar) {
  vl::ComponentClass<MeshParticlesDollar>("MeshParticlesDollar")
      .Field("moveToTransform", &MeshParticlesDollar::moveToTransform)
      .Field("throwToBridgeSpeed", &MeshParticlesDollar::throwToBridgeSpeed);
}

}  // namespace game
