#pragma once
// CollectableSandStack: a pile of sand at a building (the generator's output, the cleaner's clean sand)
// that the vehicle collects by standing in its zone. The level registry lists every pile, active or not.
// Here the pile's authored look and counters; dropping units to the vehicle comes with the sand sources.
#include <cstdint>
#include <functional>
#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/digging/resource_type.h"

namespace game {

class CollectableSandStack : public vl::Component {
 public:
  vl::Ref<vl::GameObject> particlesHolderTrans;  // parent of the pile's visual pieces
  vl::Ref<vl::GameObject> dummySpawnPosTrans;    // where dropped units appear
  ResourceType spawnResType = ResourceType::YELLOW;
  glm::vec4 spawnResColor{1.0f, 0.92156863f, 0.015686275f, 1.0f};
  double dropDelay = 0.00001;  // kept for data; the drop has its own cadence
  int32_t initCount = 0;
  bool isPlayerInside = false;
  int32_t fullParticlesCount = 0;        // sand the pile holds; written by its building every frame
  std::function<void()> onReduceAction;  // once per unit taken; set by its building

  void Awake() override;  // registers in the component registry (piles are found from their colliders)
  void OnDestroy() override;
};

}  // namespace game
