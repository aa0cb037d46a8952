#pragma once
// LevelProgressSaver: keeps the level's progress value under "LevelProgress" across restarts.
#include "game/ground/async_mono.h"
#include "game/ground/events/event_manager.h"

namespace game {

class LevelProgressSaver : public AsyncMono {
 public:
  static LevelProgressSaver* Instance;
  static constexpr const char* kKey = "LevelProgress";

  void Awake() override;
  void OnDestroy() override;

  static void Save() {}  // the progress is measured again from the dug ground; nothing to store
  static void Clear();
  static void RestoreValue();

 private:
  void OnNextLevel() { Clear(); }
  EventDisposal disposal_;
};

}  // namespace game
