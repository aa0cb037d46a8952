#pragma once
// PlayerInfoStats: the vehicle's counters. Two count the current level (chests opened, collection pieces
// picked; the level registry resets the chest count when it finds the level's chests) and one, the units
// sold, persists under sendedMeshParticlesKey: loaded at start, written to the preferences in the frame it
// changes (the store commits it with its next batch, so a crash loses at most that interval) and saved, with
// its log line, whenever the application loses focus.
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
  void LateUpdate() override;  // writes the sold count when it changed this frame
  void OnApplicationFocus(bool hasFocus) override {
    if (!hasFocus) Save();
  }

 private:
  int32_t stored_ = 0;  // the value the preferences hold
};

}  // namespace game
