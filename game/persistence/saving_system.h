#pragma once
// SavingSystem: the scene snapshot of the level's objects in "Saves/SaveData.sav" of the data folder. This
// version knows the file and its life (deleted at next level; restored in the late stage when the level
// index changed); reading and writing the object graph join with the level object savers. Until then every
// restore is reported as a load failure, which is what a fresh install sees.
#include <filesystem>

#include "game/ground/async_mono.h"

namespace game {

class SavingSystem : public AsyncMono {
 public:
  static SavingSystem* Instance;
  static constexpr const char* kDirectory = "Saves";
  static constexpr const char* kFileName = "SaveData.sav";

  void Awake() override { Instance = this; }
  void OnDestroy() override;
  void LateStartAsync() override;

  // Deletes every file in the save directory (not only the snapshot).
  static void Clear();
  static std::filesystem::path Directory();  // empty when no data folder is known
  static bool SaveExists();
  int loadFailures() const { return loadFailures_; }

 private:
  void OnLoadFailure();
  int loadFailures_ = 0;
};

}  // namespace game
