#pragma once
// ChestWithGold: a gold chest of the level. When the shovel's small volume reaches it, it opens: its item
// spawners throw out their gold and collection pieces, it plays "Chest_Open", sinks 2 m into the ground
// and is destroyed a second after it got there. A chest kept for reuse (the boat's) is hidden instead and
// brought back closed by ResetReward.
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/digging/vehicle_contact.h"
#include "game/ground/events/callback_list.h"
#include "game/services/single_time_event.h"

namespace game {

class Animator;
class ItemSpawner;
class ProcPosChanger;

class ChestWithGold : public vl::Component, public IVehicleContact {
 public:
  static constexpr float kSinkDepth = 2.0f;       // metres the opened chest sinks
  static constexpr float kDestroyDelay = 1.0f;    // seconds from sunk to gone

  vl::Ref<Animator> animator;                     // "Chest_Open", "Chest_Close"
  std::vector<vl::Ref<ItemSpawner>> itemSpawners;  // in throwing order
  vl::Ref<ProcPosChanger> procPosChanger;         // its replaceDuration times the sinking; none: at once
  bool isHiddenOnStart = false;
  bool isDoesntCountWhenPick = false;  // opening it leaves the level's chest count as it is
  bool IsCollected = false;            // opened (the chest saver keeps it)
  CallbackList<> GoldCollected;        // raised as it opens

  void PlayerReachChest();  // opens it; nothing when opened already
  void OnVehicleEnter() override { PlayerReachChest(); }
  void ReplaceChestForDestroy();  // sinks it (interrupting a move), then DestroyChest a second after
  void DestroyChest();            // destroyed; hidden when kept for reuse
  void ResetReward();             // closed, unopened, back where it stood and shown, its items ready again
  void KeepForReuse() { keepForReuse_ = true; }
  int reachCount() const { return reachCount_; }  // touches, opened or not
  static int openedCount();                       // chests opened in this process (the report)

  void Awake() override;  // registers for the shovel's lookup, remembers where it stands
  void Update() override;  // the sinking, then the second between sunk and gone
  void OnDestroy() override;

 private:
  bool sinking_ = false;
  float sinkTime_ = 0.0f, sinkDuration_ = 0.0f;  // seconds
  glm::vec3 sinkFrom_{0.0f}, sinkTo_{0.0f};
  float destroyIn_ = -1.0f;  // seconds to DestroyChest; below 0: none due
  SingleTimeGameAnalyticsEvent collectedGaEvent_{"Upgrades:LightHouse:ChestCollected"};
  glm::vec3 standPosition_{0.0f};  // local: a chest aboard a boat comes back aboard wherever the boat is
  bool keepForReuse_ = false;
  int reachCount_ = 0;
};

}  // namespace game
