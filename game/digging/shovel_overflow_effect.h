#pragma once
// What a full shovel does with its surplus: every few pieces offered, one is thrown off the shovel's side
// onto the ground beside the vehicle, where it lies as loose sand.
#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/random_stream.h"
#include "engine/core/ref.h"

namespace vl {
class GameObject;
}

namespace game {

class MeshParticles;
class PlayerShovel;

// One side of the shovel: pieces near StartPoint are thrown to one of its TargetPoints.
struct Preset {
  vl::Ref<vl::GameObject> StartPoint;
  std::vector<vl::Ref<vl::GameObject>> TargetPoints;
};

class Spreader {
 public:
  static constexpr float kThrowSpeed = 5.0f;  // metres per second of the flight off the shovel

  explicit Spreader(int probability = 3) : _probability(probability) {}

  int32_t _probability = 3;  // -1: throw every offer; 0: none; n: every n-th offer
  std::vector<Preset> _presets;
  int32_t _counter = 0;  // offers counted so far

  // Offers a surplus piece; true when it was thrown. Nothing when dropping is off (Params
  // isNeedDropExcessParticlesFromShovel) or the piece is already flying.
  bool TrySpread(MeshParticles& piece, PlayerShovel* shovel);
  // Throws the piece now: off the shovel's list, trail on, physics off and a trigger, flown to a target of
  // the nearest preset; on arrival it is a solid simulated body again. False when no preset has a target.
  bool Spread(MeshParticles& piece, PlayerShovel* shovel);
  // The preset whose StartPoint is nearest (squared distance; ties go to the later one); -1 when none.
  int NearestPreset(const glm::vec3& position) const;
  void SetSeed(uint32_t seed) { rng_ = vl::RandomStream(seed); }  // tests
  void SetStream(const vl::RandomStream& stream) { rng_ = stream; }

 private:
  vl::RandomStream rng_;  // which target a thrown piece flies to
};

class ShovelOverflowEffect : public vl::Component {
 public:
  Spreader _spreader{3};

  // Offers a surplus piece to the spreader while this effect is enabled.
  bool Offer(MeshParticles& piece, PlayerShovel* shovel);

  void Awake() override;  // the spreader's draws: a stream of the game's random source
};

}  // namespace game
