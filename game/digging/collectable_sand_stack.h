#pragma once
// CollectableSandStack: a pile of sand at a building (the generator's output, the cleaner's clean sand)
// that the vehicle collects by standing in its zone (CollectableSandStacksManager). The pile's stock is the
// building's: the building writes fullParticlesCount every frame and hears of every unit taken through
// onReduceAction; the pile only shows that stock with its visual pieces and drops units to the vehicle.
// The level registry lists every pile, active or not.
#include <cstdint>
#include <functional>
#include <glm/vec4.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/digging/resource_type.h"

namespace vl {
class GameObject;
}

namespace game {

class PlayerShovelResourcesStorage;

class CollectableSandStack : public vl::Component {
 public:
  vl::Ref<vl::GameObject> particlesHolderTrans;  // parent of the pile's visual pieces
  vl::Ref<vl::GameObject> dummySpawnPosTrans;    // where dropped units appear; the pile itself when unset
  ResourceType spawnResType = ResourceType::YELLOW;
  glm::vec4 spawnResColor{1.0f, 0.92156863f, 0.015686275f, 1.0f};
  double dropDelay = 0.00001;  // kept for data; the zone has its own cadence
  int32_t initCount = 0;
  bool isPlayerInside = false;
  float dropSandTimer = 0.0f;            // kept for data; the zone has its own cadence
  int32_t fullParticlesCount = 0;        // sand the pile holds; written by its building every frame
  std::function<void()> onReduceAction;  // once per unit taken; set by its building

  // Drops up to `count` units (never more than the pile holds at the call, nor more than the vehicle's load
  // box has free places counting reservations) from dummySpawnPosTrans into the load box, by flight. Runs
  // onReduceAction once per unit. Returns the units dropped.
  int SpawnParticlesToPlayer(int count);
  void ReduceParticlesInCount(int count);  // runs onReduceAction `count` times, if set
  void SetOnReduceAction(std::function<void()> action) { onReduceAction = std::move(action); }
  void SetFullParticlesCount(int count) { fullParticlesCount = count; }
  int GetFullParticlesCount() const { return fullParticlesCount; }
  int GetVisualFilledParticlesCount() const;  // visual pieces shown
  bool GetIsVisualFull() const;               // every visual piece is shown
  // Shows more pieces from index fullParticlesCount while the index stays below count + the shown count and
  // below the number of pieces (a restored pile, before its building's first frame).
  void AddVisualParticlesInCount(int count);
  int VisualParticlesCount() const { return static_cast<int>(visuals_.size()); }

  void Awake() override;   // registers in the component registry (piles are found from their colliders)
  void Start() override;   // hides every visual piece
  void Update() override;  // shows the first fullParticlesCount pieces
  void OnDestroy() override;

 private:
  void CollectVisuals();
  void ClearOneReservedPlace();           // a dropped unit has taken its cell
  std::vector<vl::GameObject*> visuals_;  // children of particlesHolderTrans, owned by the pile's hierarchy
  vl::Ref<PlayerShovelResourcesStorage> reservedIn_;
};

}  // namespace game
