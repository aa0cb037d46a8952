#include "engine/core/registry.h"
#include "game/flow/level_progress_saver.h"
#include "game/flow/level_step_progression.h"
#include "game/toolkit/prefs.h"

namespace game {

LevelStepProgression* LevelStepProgression::Instance = nullptr;
LevelProgressSaver* LevelProgressSaver::Instance = nullptr;

void LevelProgressSaver::Awake() {
  Instance = this;
  EventManager::Add("NextLevel", MakeCallback(this, &LevelProgressSaver::OnNextLevel)).AddTo(disposal_);
}

void LevelProgressSaver::OnDestroy() {
  if (Instance == this) Instance = nullptr;
  disposal_.Dispose();
}

void LevelProgressSaver::Clear() {
  Prefs().SetFloat(kKey, 0.0f);
  if (LevelStepProgression::Instance) LevelStepProgression::Instance->UpdateProgress(0);
}

void LevelProgressSaver::RestoreValue() {
  if (LevelStepProgression::Instance) LevelStepProgression::Instance->UpdateProgress(Prefs().GetFloat(kKey, 0.0f));
}

VL_REGISTER(LevelProgress) {
  vl::ComponentClass<LevelStepProgression>("LevelStepProgression").Base<AsyncMono>();
  vl::ComponentClass<LevelProgressSaver>("LevelProgressSaver").Base<AsyncMono>();
}

}  // namespace game
