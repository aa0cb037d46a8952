/*
 * Turns the player's cleared fraction into reached steps and keeps a stored progress value beside
 * them. Each LateUpdate passes the fraction to UpdateProgress, which sets CurrentProgress and has
 * SetStage mark the steps met and fire their actions. LevelProgressSaver feeds its stored value
 * through the same UpdateProgress, so a restore can reach steps too. A reached step stays reached,
 * even if the fraction falls, until LevelStepProgression::Clear.
 */
#include <fmt/format.h>

#include <algorithm>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "game/digging/vehicle/player.h"
#include "game/digging/vehicle/player_controller.h"
#include "game/digging/vehicle/player_logic.h"
#include "game/flow/level_progress_saver.h"
#include "game/flow/level_step_progression.h"
#include "game/ground/event_senders.h"
#include "game/ground/events/game_flow_events.h"
#include "game/toolkit/prefs.h"

namespace game {

LevelStepProgression* LevelStepProgression::Instance = nullptr;
LevelProgressSaver* LevelProgressSaver::Instance = nullptr;

// ========================================== LevelStepProgression ===========================================

void LevelStepProgression::Awake() { Instance = this; }

void LevelStepProgression::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

// Without a player nothing is updated and the last CurrentProgress stands.
void LevelStepProgression::LateUpdate() {
  if (!GetIsReadyToUpdate()) return;
  const PlayerLogic* logic = PlayerLogic::Instance;
  const Player* player = logic ? logic->player() : nullptr;
  if (!player) return;
  if (_steps.empty() && !reportedNoSteps_) {
    vl::LogError(gameObject().name() +
                 ": LevelStepProgression has no _steps; the level measures no progress");
    // Kept for the component's life, so the error is not logged again every frame.
    reportedNoSteps_ = true;
  }
  const PlayerController* controller = player->Controller.Get();
  const bool counted = controller && controller->GetIsLevelProgressionEnabled();
  // While progression is not enabled a zero is passed on: it sets CurrentProgress to 0 but reaches
  // no step and undoes none.
  UpdateProgress(counted ? player->CalculateClearProgress() : 0.0f);
}

// With targets 0.3, 0.6 and 0.9 a value of 0.45 gives CurrentProgress 0.5 and reaches the first
// step. The result is not capped: a value of 1 gives about 1.11.
void LevelStepProgression::UpdateProgress(float value) {
  if (_steps.empty()) {
    CurrentProgress = 0;
    return;
  }
  const float last = _steps.back().TargetProgress;
  // A last target of 0 cannot be a divisor, so anything cleared at all then counts as full
  // progress.
  CurrentProgress = last > 0 ? value / last : (value > 0 ? 1.0f : 0.0f);
  // Goes through all steps, so a jump past several targets in one frame reaches each of them in
  // order. The test for a value above 0 keeps a step with target 0 unreached while nothing is
  // cleared.
  for (int i = 0; i < static_cast<int>(_steps.size()); ++i)
    if (value >= _steps[i].TargetProgress && value > 0) SetStage(i);
}

// An index outside the steps is ignored.
void LevelStepProgression::SetStage(int index) {
  if (index < 0 || index >= static_cast<int>(_steps.size())) return;
  LevelProgressStep& step = _steps[index];
  if (step._isReached) return;
  // Marked before the action is sent, so an action that leads back here does not fire a second
  // time.
  step._isReached = true;
  // Formatted on the stack: a step is reached in the middle of play, where the frame allocates nothing.
  char line[256];
  const auto written =
      fmt::format_to_n(line, sizeof line, "{}: progress step {} reached", gameObject().name(), index + 1);
  // format_to_n returns the length the whole text would have had, not what fitted: a 300-character
  // line reports 300, and the view must stop at 256.
  vl::Log(std::string_view(line, std::min(written.size, sizeof line)));
  // A step with no action, or one that is no event sender, still counts as reached.
  if (IEventSender* action = AsEventSender(step._action.Get())) action->Send();
}

// After this each step's action can fire again.
void LevelStepProgression::Clear() {
  for (LevelProgressStep& step : _steps) step._isReached = false;
  CurrentProgress = 0;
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

// Sets the stored value and the live progress to 0 but leaves reached steps marked; those are
// reset when the next level has been built, in LaunchLoadedActions.
void LevelProgressSaver::Clear() {
  Prefs().SetFloat(kKey, 0.0f);
  if (LevelStepProgression::Instance) LevelStepProgression::Instance->UpdateProgress(0);
}

// A missing preference counts as 0, which reaches no step.
void LevelProgressSaver::RestoreValue() {
  if (LevelStepProgression::Instance)
    LevelStepProgression::Instance->UpdateProgress(Prefs().GetFloat(kKey, 0.0f));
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

// _isReached is left out, being play state and not level data.
VL_REGISTER(LevelProgress) {
  vl::Record<LevelProgressStep>("LevelProgressStep")
      .Field("TargetProgress", &LevelProgressStep::TargetProgress)
      .Field("_action", &LevelProgressStep::_action);
  vl::ComponentClass<LevelStepProgression>("LevelStepProgression")
      .Base<AsyncMono>()
      .Field("_steps", &LevelStepProgression::_steps);
  vl::ComponentClass<LevelProgressSaver>("LevelProgressSaver").Base<AsyncMono>();
}

}  // namespace game
