#pragma once
// LevelStepProgression: the level's cleared fraction divided into steps (the stars). After every frame it
// measures the vehicle's cleared fraction (0 until the vehicle has passed the level's entrance trigger, and
// 0 while the tutorial is not completed) and reaches every step whose target the fraction has met. The
// next-level gate opens once a step is reached.
//
// A step's side effects (its action, the unlock handler's proceed, the "level stars" value, StageChanged)
// happen once per level, when it is first reached. Steps brought back by RestoreReached (the stored progress
// of a level built again) and steps met while the recorded path is replayed after a restore are marked
// reached quietly: those happened in an earlier build and are not paid twice.
//
// A level needs at least one step with a positive last target (the divisor of CurrentProgress); a level
// without is reported once and its progress stays 0.
#include <vector>

#include "engine/core/ref.h"
#include "game/ground/async_mono.h"
#include "game/ground/config_check.h"
#include "game/ground/events/callback_list.h"

namespace game {

struct LevelProgressStep {
  float TargetProgress = 0;        // cleared fraction (0..1) at which the step is reached
  vl::Ref<vl::Component> _action;  // an event sender (IEventSender) fired once when reached; may be empty
  bool _isReached = false;
};

class LevelStepProgression : public AsyncMono, public CheckedValues {
 public:
  static constexpr const char* kStarsVariable = "level stars";  // tracked value: the steps reached

  // Targets are clamped into 0..1; targets that do not rise are refused (no order of stars can be guessed).
  void CheckValues(ConfigCheck& check) override;
  static LevelStepProgression* Instance;

  std::vector<LevelProgressStep> _steps;  // ascending targets; the last is the level's full progress
  float CurrentProgress = 0;              // cleared fraction / last target (1 = every step reached)

  CallbackList<float> ProgressChanged;  // CurrentProgress, after every measure
  CallbackList<int> StageChanged;       // the index of a step when it is first reached

  void Awake() override;
  void OnDestroy() override;
  void LateUpdate() override;  // the per-frame measure

  // Reaches every step whose target `value` (a cleared fraction) has met; CurrentProgress follows.
  void UpdateProgress(float value);
  void SetStage(int index);  // reaches step index (its side effects the first time only)
  void Clear();              // every step unreached, progress 0, nothing stored kept
  // Marks reached, without side effects, every step the stored cleared fraction `value` had met, and shows
  // that progress. For a level built again over ground dug in an earlier build.
  void RestoreReached(float value);
  int GetReachedProgressLevels() const;
  // The last target, the divisor of CurrentProgress; 0 when the level has no usable steps.
  float FullTarget() const;
  // The most the cleared fraction has been since the last Clear (restored values included): what is stored.
  float bestValue() const { return bestValue_; }

 private:
  void Reach(int index);
  bool reportedNoSteps_ = false;
  bool quiet_ = false;  // steps reached now are marked only (a restore or a replay)
  float bestValue_ = 0;
  int reachedCount_ = 0;
};

}  // namespace game
