#pragma once
// TargetResourceSpawner: turns a dug sand cell into sand pieces at the shovel. The spawn points sit along the
// cutting edge; each point near the dug cell makes one piece there, which then jumps into the shovel.
#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/random_stream.h"
#include "engine/core/ref.h"
#include "game/digging/resource_type.h"

namespace game {

// A point where pieces appear; inactive points (a narrow shovel) make none.
class ResourceSpawnPoint : public vl::Component {
 public:
  glm::vec3 _offset{0.0f, 0.3f, 0.0f};  // world offset of the spawn position, metres

  glm::vec3 SpawnPosition() const;  // the point's world position plus _offset
};

class TargetResourceSpawner : public vl::Component {
 public:
  // Authored: the spawn points (the spawner's children, inactive ones included, when left empty).
  std::vector<vl::Ref<ResourceSpawnPoint>> _points;
  int32_t chance = 100;  // percent of draws that spawn at an eligible point: 100 always, 0 never

  // One piece of `type` at every active point within range of the dug cell, each with the spawn chance.
  // Nothing while spawning is switched off (Params isMeshParticlesSpawnEnabled). Returns the pieces made.
  int SpawnResource(ResourceType type, const glm::vec3& cellPosition);

  // The chance rule on its own: a draw r in 0..99 spawns when r < chance.
  static bool PassesChance(int chance, int draw) { return draw < chance; }
  // Seeds the draws (tests); otherwise they come from the game's random source, taken at Awake.
  void SetSeed(uint32_t seed) { rng_ = vl::RandomStream(seed); }

  void Awake() override;

 private:
  vl::RandomStream rng_;
};

}  // namespace game
