#pragma once
// LevelStepProgression: the level's cleared fraction divided into steps (the stars). After every frame it
// measures the vehicle's cleared fraction (0 until the vehicle has passed the level's entrance trigger, and
// 0 while the tutorial is not completed) and reaches every step whose target the fraction has met: a step's
// action fires the first time only. The next-level gate opens once a step is reached.
//
// A level needs at least one step: the last step's target is the divisor of CurrentProgress (a level with
// none is reported once and measures nothing).
#include <vector>

#include "engine/core/ref.h"
#include "game/ground/async_mono.h"
#include "game/ground/config_check.h"

namespace game {

struct LevelProgressStep {
  float TargetProgress = 0;        // cleared fraction (0..1) at which the step is reached
  vl::Ref<vl::Component> _action;  // an event sender (IEventSender) fired once when reached; may be empty
  bool _isReached = false;
};

class LevelStepProgression : public AsyncMono, public CheckedValues {
 public:
  // Targets are clamped into 0..1; targets that do not rise are refused (no order of stars can be guessed).
  void CheckValues(ConfigCheck& check) override;
  static LevelStepProgression* Instance;

  std::vector<LevelProgressStep> _steps;  // ascending targets; the last is the level's full progress
  float CurrentProgress = 0;              // cleared fraction / last target (1 = every step reached)

  void Awake() override;
  void OnDestroy() override;
  void LateUpdate() override;  // the per-frame measure

  // Reaches every step whose target `value` (a cleared fraction) has met; CurrentProgress follows.
  void UpdateProgress(float value);
  void SetStage(int index);  // reaches step index (its action the first time only)
  void Clear();              // every step unreached, progress 0
  int GetReachedProgressLevels() const;

 private:
  bool reportedNoSteps_ = false;
};

}  // namespace game
