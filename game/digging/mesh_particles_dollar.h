#pragma once
// MeshParticlesDollar: a coin thrown to a bridge instead of sand once the level is cleared (prototype
// bridges). It jumps to a point near the bridge and, on landing, the bridge takes one coin from the player
// and fills its next element; the coin object is then destroyed.
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/random_stream.h"
#include "engine/core/ref.h"

namespace game {

class MoveToTransform;

// What a coin needs of a bridge: where it stands and what happens when a coin lands (one coin off the
// player's coins, the next element filled in green).
class IBridgeCoinTarget {
 public:
  virtual ~IBridgeCoinTarget() = default;
  virtual glm::vec3 CoinTargetPosition() const = 0;
  virtual void ReceiveCoin() = 0;
};

class MeshParticlesDollar : public vl::Component {
 public:
  vl::Ref<MoveToTransform> moveToTransform;
  float throwToBridgeSpeed = 2.0f;  // kept for data; the jump has its own duration

  // A jump to the bridge's point, offset by up to 0.8 m in x and z, 1.8 to 2.4 m high, lasting 0.3 to
  // 0.65 s. The bridge must outlive the coin's flight (bridges live with their level, as coins do).
  void ThrowToBridge(IBridgeCoinTarget& bridge);

  void Awake() override;

 private:
  vl::RandomStream rng_;  // the landing spread; its own stream, taken at Awake
};

}  // namespace game
