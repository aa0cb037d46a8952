#pragma once
// LevelManager: chooses the level from the persistent indices and has its generators build it.
//
//   "LevelIndex"      position in tutorial levels then main levels; wraps to the first main level
//   "RealLevelIndex"  levels opened so far; never wraps
// The level state is static: it lives for the process, across the manager's destruction.
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/ref.h"
#include "game/flow/level_data.h"
#include "game/ground/async_mono.h"

namespace game {

class LevelGeneratorBase;
class LevelsConfig;

class LevelManager : public AsyncMono {
 public:
  static LevelManager* Instance;
  static std::vector<std::function<void()>> LevelLoaded;  // run when a level has been built
  static LevelDataBase* CurrentLevelData;                 // the data last handed to the generators
  static int CurrentLevelIndex;  // the level being played ("RealLevelIndex" at restart)

  std::vector<vl::Ref<LevelGeneratorBase>> Generators;

  void Awake() override;
  void OnDestroy() override;

  static int LevelIndex();
  static void SetLevelIndex(int value);
  static int LastOpenedLevelIndex();
  static void SetLastOpenedLevelIndex(int value);
  static int LevelNumber() { return LevelIndex() + 1; }

  static LevelDataBase* LastLevelData();
  // The data for index + 1 or index - 1 by the same rule; nullptr (and an error line) for a negative index.
  static LevelDataBase* NextLevelData(int index);
  static LevelDataBase* PreviewLevelData(int index);
  static bool IsTutorialLevelIndex(int index);

  static void Restart();
  static void UnlockNextLevel();
  static void Generate(LevelDataBase* level);
  static void NextLevel();
  void LaunchLoadedActions();

  // Plays these levels instead of the LevelsConfig asset (development: --level); the caller keeps them alive.
  static void UseLevels(const LevelsConfig& levels) { config_ = &levels; }
  static bool IsFirstInit() { return isFirstInit_; }
  // Forgets the static level state (tests; the process keeps it otherwise).
  static void ResetStatics();

 private:
  static const LevelsConfig& Config();
  static LevelDataBase* DataAt(int index);
  static const LevelsConfig* config_;
  static bool isFirstInit_;
  static std::optional<int> levelIndex_;
};

}  // namespace game
