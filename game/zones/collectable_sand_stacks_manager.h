#pragma once
// CollectableSandStacksManager: the zone beside a building where the vehicle collects the building's piles
// (CollectableSandStack). While a collider tagged "Player" is inside the zone's trigger, the piles drop
// their sand into the load box on a repeating interval: each tick takes particlesPerDropCount units from
// the current pile and moves on to the next active pile, so several piles take turns. The period is
// dropDuration / ceil(stock / particlesPerDropCount) of the pile that starts the drop: a single pile of 30
// empties in about one second, 3 units a tick.
//
// A zone tied to a zone plot (checkZoneLocker) drops only while the vehicle's current zone is that plot.
// A zone without piles is a data error, logged once with the object's path.
#include <cstdint>
#include <vector>

#include "engine/core/ref.h"
#include "game/ground/async_mono.h"
#include "game/ground/config_check.h"
#include "game/toolkit/timer.h"

namespace vl {
class Collider;
}

namespace game {

class CollectableSandStack;
class ZoneLocker;

// A period that runs while started: each frame it loses the frame time and, at 0 or below, is reset to its
// period and ticks. Stopping it from inside the tick ends it.
struct RepeatingInterval {
  float period = 0.0f;  // seconds
  float remaining = 0.0f;
  bool running = false;

  void Start(float seconds) {
    period = seconds;
    remaining = seconds;
    running = true;
  }
  void Stop() { running = false; }
  // True when a tick is due this frame (the interval has already restarted).
  bool Advance(float deltaTime) {
    if (!running) return false;
    remaining -= deltaTime;
    if (remaining > 0.0f) return false;
    remaining = period;
    return true;
  }
};

class CollectableSandStacksManager : public AsyncMono, public CheckedValues {
 public:
  void CheckValues(ConfigCheck& check) override;
  // ---- Authored -------------------------------------------------------------------------------------------
  std::vector<vl::Ref<CollectableSandStack>> insideSandStacks;  // the zone's piles, in turn order
  float dropDuration = 1.0f;            // seconds to empty the pile that starts a drop
  float vibrationDelay = 0.45f;         // seconds between two light pulses while collecting
  int32_t particlesPerDropCount = 3;    // units a pile drops per tick
  vl::Ref<ZoneLocker> checkZoneLocker;  // optional: drop only while the vehicle stands in this plot

  // ---- State ----------------------------------------------------------------------------------------------
  bool isPlayerInside = false;
  Timer vibrationDelayTimer;
  RepeatingInterval dropIntervalProcessor;
  bool isDropStarted = false;
  int32_t curSandStackIndex = 0;                           // index in curActiveSandStacks
  std::vector<CollectableSandStack*> curActiveSandStacks;  // listed piles active in the hierarchy
  vl::Ref<CollectableSandStack> curSandStack;
  int32_t resourcesCount = 0;  // stock of the pile that started the drop

  // Starts dropping unless a drop runs, the vehicle is outside the tied plot, no listed pile is active or
  // the current pile is empty.
  void StartDropResources();
  void StopDropResources();
  void SetIsPlayerInside(bool inside) { isPlayerInside = inside; }
  const std::vector<vl::Ref<CollectableSandStack>>& GetInsideSandStacks() const { return insideSandStacks; }
  bool HasValidPiles() const { return hasPiles_; }

  // ---- Hooks ----------------------------------------------------------------------------------------------
  void Awake() override;  // checks the piles (error naming the object) and reserves the active list
  void Start() override;  // makes the vibration countdown
  void Update() override;
  void OnDisable() override;  // a hidden zone stops its drop
  void OnTriggerEnter(vl::Collider& other) override;
  void OnTriggerExit(vl::Collider& other) override;

 private:
  void CollectActiveStacks();
  // The active pile at or after curSandStackIndex that holds sand (curSandStackIndex moves to it), or null.
  CollectableSandStack* FindStackWithSand();
  void Tick();
  bool VehicleInTiedZone() const;
  bool hasPiles_ = false;
};

}  // namespace game
