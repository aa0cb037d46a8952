#include <fmt/format.h>

#include <algorithm>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "game/digging/vehicle/player.h"
#include "game/digging/vehicle/player_controller.h"
#include "game/digging/vehicle/path_replay.h"
#include "game/digging/vehicle/player_logic.h"
#include "game/flow/level_progress_saver.h"
#include "game/flow/level_step_progression.h"
#include "game/ground/event_senders.h"
#include "game/ground/events/game_flow_events.h"
#include "game/services/variable_tracker.h"
#include "game/toolkit/prefs.h"
#include "game/upgrades/unlock_handler.h"

namespace game {

LevelStepProgression* LevelStepProgression::Instance = nullptr;
LevelProgressSaver* LevelProgressSaver::Instance = nullptr;

// ========================================== LevelStepProgression ===========================================

void LevelStepProgression::Awake() { Instance = this; }

void LevelStepProgression::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void LevelStepProgression::LateUpdate() {
  if (!GetIsReadyToUpdate()) return;
  const PlayerLogic* logic = PlayerLogic::Instance;
  const Player* player = logic ? logic->player() : nullptr;
  if (!player) return;
  if (FullTarget() <= 0 && !reportedNoSteps_) {
    vl::LogError(gameObject().name() +
                 ": LevelStepProgression has no _steps with a positive last TargetProgress; the level "
                 "measures no progress");
    reportedNoSteps_ = true;
  }
  const PlayerController* controller = player->Controller.Get();
  const bool counted = controller && controller->GetIsLevelProgressionEnabled();
  // While the recorded path is replayed after a restore the cells dug again were paid for in an earlier
  // build: their steps come back without side effects.
  quiet_ = !PathReplay::Repeated;
  UpdateProgress(counted ? player->CalculateClearProgress() : 0.0f);
  quiet_ = false;
}

float LevelStepProgression::FullTarget() const {
  return _steps.empty() ? 0.0f : std::max(0.0f, _steps.back().TargetProgress);
}

void LevelStepProgression::UpdateProgress(float value) {
  const float full = FullTarget();
  if (full <= 0) {
    CurrentProgress = 0;  // no steps to measure against: no progress, and no division by zero
  } else {
    bestValue_ = std::max(bestValue_, value);
    CurrentProgress = value / full;
    for (int i = 0; i < static_cast<int>(_steps.size()); ++i)
      if (value >= _steps[i].TargetProgress && value > 0) SetStage(i);
  }
  ProgressChanged.Invoke(CurrentProgress);
}

void LevelStepProgression::SetStage(int index) {
  if (index < 0 || index >= static_cast<int>(_steps.size())) return;
  if (!_steps[index]._isReached) Reach(index);
}

void LevelStepProgression::Reach(int index) {
  LevelProgressStep& step = _steps[index];
  step._isReached = true;
  reachedCount_ = GetReachedProgressLevels();
  // A star earned counts once: one restored with the level (quiet) only brings the variable in line.
  if (quiet_)
    VariableTracker::ResyncValue(kStarsVariable, reachedCount_);
  else
    VariableTracker::UpdateValue(kStarsVariable, reachedCount_);
  if (!quiet_) {
    // Formatted on the stack: a step is reached in the middle of play, where the frame allocates nothing.
    char line[256];
    const auto written = fmt::format_to_n(line, sizeof line, "{}: progress step {} reached",
                                          gameObject().name(), index + 1);
    vl::Log(std::string_view(line, std::min(written.size, sizeof line)));
    if (IEventSender* action = AsEventSender(step._action.Get())) action->Send();
    UnlockHandler::Instance().ProceedUnlocks();
    UnlockHandler::Instance().TryUpdateUnlocks();
  }
  StageChanged.Invoke(index);
  // Kept at once: a build that follows (a restart, a crash) finds the step reached.
  if (!quiet_) LevelProgressSaver::Save();
}

void LevelStepProgression::Clear() {
  for (LevelProgressStep& step : _steps) step._isReached = false;
  CurrentProgress = 0;
  bestValue_ = 0;
  reachedCount_ = 0;
  VariableTracker::ResyncValue(kStarsVariable, 0);
  UpdateProgress(0);
}

void LevelStepProgression::RestoreReached(float value) {
  quiet_ = true;
  UpdateProgress(value);
  quiet_ = false;
}

int LevelStepProgression::GetReachedProgressLevels() const {
  int reached = 0;
  for (const LevelProgressStep& step : _steps) reached += step._isReached ? 1 : 0;
  return reached;
}

// ============================================ LevelProgressSaver ===========================================

void LevelProgressSaver::Awake() {
  Instance = this;
  // The subscription holds a pointer to this component; disposal_ ends it in OnDestroy, before the
  // pointer goes stale.
  EventManager::Add(GameFlowEvents::kNextLevel, MakeCallback<&LevelProgressSaver::OnNextLevel>(this))
      .AddTo(disposal_);
}

void LevelProgressSaver::OnDestroy() {
  if (Instance == this) Instance = nullptr;
  disposal_.Dispose();
}

void LevelProgressSaver::Update() {
  if (!GetIsReadyToUpdate() || _savingInterval <= 0) return;
  sinceSave_ += static_cast<float>(engine().time().deltaTime);
  if (sinceSave_ < _savingInterval) return;
  sinceSave_ = 0;
  Save();
}

void LevelProgressSaver::Save() {
  const LevelStepProgression* progression = LevelStepProgression::Instance;
  // After the next level's clear the old level still measures until it is released: none of it is kept.
  if (!progression || clearedUntilRestore_) return;
  // Only ever more: the measure reads 0 before the vehicle passes the entrance, which is no loss of ground.
  const float stored = Prefs().GetFloat(kKey, 0.0f);
  if (progression->bestValue() > stored) Prefs().SetFloat(kKey, progression->bestValue());
}

void LevelProgressSaver::Clear() {
  Prefs().SetFloat(kKey, 0.0f);
  clearedUntilRestore_ = true;
  if (LevelStepProgression::Instance) LevelStepProgression::Instance->UpdateProgress(0);
}

void LevelProgressSaver::RestoreValue() {
  // Made here, while the level builds, so the first save in play writes over a key that is there.
  if (!Prefs().HasKey(kKey)) Prefs().SetFloat(kKey, 0.0f);
  clearedUntilRestore_ = false;
  if (LevelStepProgression::Instance)
    LevelStepProgression::Instance->RestoreReached(Prefs().GetFloat(kKey, 0.0f));
}

void LevelStepProgression::CheckValues(ConfigCheck& check) {
  for (size_t i = 0; i < _steps.size(); ++i) {
    const std::string field = fmt::format("_steps[{}].TargetProgress", i);
    check.Clamp(field, _steps[i].TargetProgress, 0.0f, 1.0f);
    // Compared after clamping, so 1.2 followed by 1.5 is refused as well: both have become 1. The
    // strict rise also makes the last target the largest, which UpdateProgress relies on as its
    // divisor.
    if (i > 0 && _steps[i].TargetProgress <= _steps[i - 1].TargetProgress)
      check.Refuse(field, fmt::format("step targets must rise: {:g} after {:g}", _steps[i].TargetProgress,
                                      _steps[i - 1].TargetProgress));
  }
}

VL_REGISTER(LevelProgress) {
  vl::Record<LevelProgressStep>("LevelProgressStep")
      .Field("TargetProgress", &LevelProgressStep::TargetProgress)
      .Field("_action", &LevelProgressStep::_action);
  vl::ComponentClass<LevelStepProgression>("LevelStepProgression")
      .Base<AsyncMono>()
      .Field("_steps", &LevelStepProgression::_steps);
  vl::ComponentClass<LevelProgressSaver>("LevelProgressSaver")
      .Base<AsyncMono>()
      .Field("_savingInterval", &LevelProgressSaver::_savingInterval);
}

}  // namespace game
