#pragma once
// PlayerInfoStats: the vehicle's counters. Two count the current level (chests opened, collection pieces
// picked; the level registry resets the chest count when it finds the level's chests) and one, the units
// sold, persists under sendedMeshParticlesKey: loaded at start, saved whenever the application loses focus.
#include <cstdint>
#include <string>

#include "engine/core/component.h"

namespace game {

class PlayerInfoStats : public vl::Component {
 public:
  int32_t curLevelCollectedChestsCount = 0;
  int32_t curLevelPickedCollections = 0;
  int32_t sendedMeshParticlesCount = 0;
  std::string sendedMeshParticlesKey = "sendedMeshParticlesCount";

  void Load();  // logs "Loaded mesh particles count : <n>"
  void Save();  // logs "Saved mesh particles count : <n>"

  void Start() override { Load(); }
  void OnApplicationFocus(bool hasFocus) override {
    if (!hasFocus) Save();
  }
};

}  // namespace game
