#pragma once
// LevelProgressSaver: keeps the current level's progress under "LevelProgress" across builds of the same
// level (a restart, a new process on a restored snapshot): the most of the level's sand cleared so far, as
// a raw cleared fraction, stored every _savingInterval seconds, when a step is reached and at restart. The
// next level clears it to 0. A restored value brings the level's reached steps back without side effects.
#include "game/ground/async_mono.h"
#include "game/ground/events/event_manager.h"

namespace game {

class LevelProgressSaver : public AsyncMono {
 public:
  static LevelProgressSaver* Instance;
  static constexpr const char* kKey = "LevelProgress";

  float _savingInterval = 5;  // seconds between saves in play

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  static void Save();
  static void Clear();
  static void RestoreValue();

 private:
  void OnNextLevel() { Clear(); }
  EventDisposal disposal_;
  float sinceSave_ = 0;
  static inline bool clearedUntilRestore_ = false;  // from the next level's clear to the new level's restore
};

}  // namespace game
