/*
 * Picks the level to play from two stored indices and hands its data to the scene's generators.
 * DataAt maps an index onto the tutorial levels, then onto the main levels over and over. Generate
 * cleans up what was built before and starts the new build; once it is done, LaunchLoadedActions
 * runs the listeners and restores progress. The static state outlives the manager, but building
 * needs a live Instance.
 */
#include "game/flow/level_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/config_store.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "game/flow/fatal_stop.h"
#include "game/flow/level_generator.h"
#include "game/flow/level_progress_saver.h"
#include "game/flow/level_step_progression.h"
#include "game/flow/levels_config.h"
#include "game/toolkit/prefs.h"

namespace game {

LevelManager* LevelManager::Instance = nullptr;
std::vector<std::function<void()>> LevelManager::LevelLoaded;
LevelDataBase* LevelManager::CurrentLevelData = nullptr;
int LevelManager::CurrentLevelIndex = 0;
const LevelsConfig* LevelManager::config_ = nullptr;
bool LevelManager::isFirstInit_ = true;
std::optional<int> LevelManager::levelIndex_;

void LevelManager::Awake() { Instance = this; }

void LevelManager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void LevelManager::ResetStatics() {
  LevelLoaded.clear();
  CurrentLevelData = nullptr;
  CurrentLevelIndex = 0;
  config_ = nullptr;
  isFirstInit_ = true;
  levelIndex_.reset();
}

const LevelsConfig& LevelManager::Config() {
  // Fetched once and kept. Levels given through UseLevels must be set before the first LevelIndex
  // call, which clamps against these lists and caches the result.
  if (!config_) config_ = &ObjectConfig::GetConfig<LevelsConfig>();
  return *config_;
}

int LevelManager::LevelIndex() {
  if (!levelIndex_) {
    // A stored index outside the lists (a hand edit, an older game with more levels) would pick a level by
    // accident: it is clamped into [0, tutorial + main levels - 1] and written back.
    const int stored = Prefs().GetInt("LevelIndex", 0);
    const LevelsConfig& c = Config();
    const int count = static_cast<int>(c.Tutorial.size() + c.Main.size());
    // With 2 tutorial and 5 main levels a stored 9 becomes 6. Empty lists leave no valid upper
    // bound for std::clamp, so then only negatives are raised to 0.
    const int index = count > 0 ? std::clamp(stored, 0, count - 1) : std::max(stored, 0);
    if (index != stored) {
      vl::LogWarning("preference \"LevelIndex\" " + std::to_string(stored) + " is outside the " +
                     std::to_string(count) + " levels; using " + std::to_string(index));
      Prefs().SetInt("LevelIndex", index);
    }
    levelIndex_ = index;
  }
  return *levelIndex_;
}

void LevelManager::SetLevelIndex(int value) {
  // Cache and preference change together, as LevelIndex reads the preference only once. The value
  // isn't clamped here.
  levelIndex_ = value;
  Prefs().SetInt("LevelIndex", value);
  Prefs().CommitSoon();  // a new level is progress a crash must not take back
}

int LevelManager::LastOpenedLevelIndex() {
  const int stored = Prefs().GetInt("RealLevelIndex", 0);
  if (stored >= 0) return stored;
  vl::LogWarning("preference \"RealLevelIndex\" " + std::to_string(stored) + " is negative; using 0");
  Prefs().SetInt("RealLevelIndex", 0);
  return 0;
}
void LevelManager::SetLastOpenedLevelIndex(int value) {
  Prefs().SetInt("RealLevelIndex", value);
  Prefs().CommitSoon();
}

LevelDataBase* LevelManager::DataAt(int index) {
  const LevelsConfig& c = Config();
  const int t = static_cast<int>(c.Tutorial.size());
  const int m = static_cast<int>(c.Main.size());
  if (index >= 0 && index < t) return c.Tutorial[index].get();
  // Checked before the division by m below.
  if (m == 0) {
    vl::LogError("LevelsConfig has no main levels");
    return nullptr;
  }
  // A float repeat, as the level order always computed it: t' - floor(t'/m)*m, clamped to [0, m].
  const float tp = static_cast<float>(index - t);
  // With t = 2 and m = 5, index 9 gives tp = 7 and r = 7 - 1 * 5 = 2, so Main[2].
  float r = tp - std::floor(tp / static_cast<float>(m)) * static_cast<float>(m);
  r = std::clamp(r, 0.0f, static_cast<float>(m));
  // Rounding can leave r equal to m, which would index one past the end.
  const int i = std::min(static_cast<int>(r), m - 1);
  return c.Main[i].get();
}

LevelDataBase* LevelManager::LastLevelData() { return DataAt(LevelIndex()); }

LevelDataBase* LevelManager::NextLevelData(int index) {
  if (index + 1 < 0) {
    vl::LogError("NextLevelData: level index " + std::to_string(index + 1) + " is negative");
    return nullptr;
  }
  return DataAt(index + 1);
}

LevelDataBase* LevelManager::PreviewLevelData(int index) {
  if (index - 1 < 0) {
    vl::LogError("PreviewLevelData: level index " + std::to_string(index - 1) + " is negative");
    return nullptr;
  }
  return DataAt(index - 1);
}

bool LevelManager::IsTutorialLevelIndex(int index) {
  const LevelsConfig& c = Config();
  // True only if that tutorial level is also the one last handed to the generators, not for every
  // index in the tutorial range.
  return index >= 0 && index < static_cast<int>(c.Tutorial.size()) &&
         CurrentLevelData == c.Tutorial[index].get();
}

void LevelManager::Restart() {
  // The number comes from "RealLevelIndex" but the level from "LevelIndex"; after a wrap they
  // differ, for example 7 and 2.
  CurrentLevelIndex = LastOpenedLevelIndex();
  Generate(LastLevelData());
}

void LevelManager::UnlockNextLevel() {
  const LevelsConfig& c = Config();
  const int t = static_cast<int>(c.Tutorial.size());
  const int m = static_cast<int>(c.Main.size());
  SetLevelIndex(LevelIndex() + 1);
  SetLastOpenedLevelIndex(LastOpenedLevelIndex() + 1);
  // With t = 2 and m = 5, finishing index 6 gives 7, and 7 - 2 >= 5 sends it back to 2, the first
  // main level, while "RealLevelIndex" goes on to 7.
  if (LevelIndex() - t >= m) SetLevelIndex(t);
}

void LevelManager::Generate(LevelDataBase* level) {
  if (!level) {
    // Nothing to play is the end of the game before it starts.
    const LevelsConfig& c = Config();
    StopWithFatalError(vl::ConfigStore::AssetPathOf("LevelsConfig") + ": no level to build for level index " +
                       std::to_string(LevelIndex()) + " (Tutorial: " + std::to_string(c.Tutorial.size()) +
                       " levels, Main: " + std::to_string(c.Main.size()) + ")");
    return;
  }
  if (!Instance) {
    vl::LogError("LevelManager: no level manager in the scene");
    return;
  }
  // Until LaunchLoadedActions has run once, no level has been built and there is nothing to clean
  // up.
  if (!isFirstInit_)
    for (auto& g : Instance->Generators)
      if (g) g->CleanUp();
  for (auto& g : Instance->Generators)
    if (g) g->Generate(*level);
  // Set once the builds are started, not finished, so it names the requested level even while that
  // is loading.
  CurrentLevelData = level;
}

void LevelManager::NextLevel() {
  // Behind the last opened level this just steps forward and leaves the stored indices alone; at
  // the last opened one it unlocks another.
  if (CurrentLevelIndex != LastOpenedLevelIndex()) {
    LevelDataBase* next = NextLevelData(CurrentLevelIndex);
    ++CurrentLevelIndex;
    Generate(next);
  } else {
    UnlockNextLevel();
    Restart();
  }
}

void LevelManager::LaunchLoadedActions() {
  // By index, because a callback may add to LevelLoaded and so invalidate iterators.
  for (size_t i = 0; i < LevelLoaded.size(); ++i)
    if (LevelLoaded[i]) LevelLoaded[i]();
  if (LevelStepProgression::Instance) LevelStepProgression::Instance->Clear();
  LevelProgressSaver::RestoreValue();
  isFirstInit_ = false;
}

VL_REGISTER(LevelManager) {
  vl::ComponentClass<LevelManager>("LevelManager")
      .Base<AsyncMono>()
      .Field("Generators", &LevelManager::Generators);
}

}  // namespace game
