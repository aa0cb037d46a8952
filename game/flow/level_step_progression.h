#pragma once
// LevelStepProgression: the level's cleared fraction divided into steps (the stars). This version holds the
// current progress and its reset; the steps, their actions and the per-frame measure join with the level
// progression feature.
#include "game/ground/async_mono.h"

namespace game {

class LevelStepProgression : public AsyncMono {
 public:
  static LevelStepProgression* Instance;
  float CurrentProgress = 0;

  void Awake() override { Instance = this; }
  void OnDestroy() override {
    if (Instance == this) Instance = nullptr;
  }
  void UpdateProgress(float value) { CurrentProgress = value; }
  void Clear() { UpdateProgress(0); }
  int GetReachedProgressLevels() const { return 0; }
};

}  // namespace game
