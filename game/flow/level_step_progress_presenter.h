#pragma once
// The level's star bar on the HUD. LevelStepProgressPresenter fills the current bar with the progression's
// CurrentProgress and lights each step's marker (ProgressStepView) when that step is reached; the markers
// sit along the bar at their steps' share of the level's full progress (markers beyond the level's steps
// are hidden). It follows `_counter`, or the level's LevelStepProgression when none is set.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace vl {
class GameObject;
class UiImage;
}  // namespace vl

namespace game {

class LevelStepProgression;

class ProgressStepView : public vl::Component {
 public:
  vl::Ref<vl::GameObject> _visual;  // the lit marker, shown once the step is reached
  vl::Ref<vl::Component> _action;   // an event sender fired when the step is first reached; may be empty
  bool IsReached = false;

  void OnReached();  // the first time only: marks it, shows _visual, fires _action
  void Clear();      // unreached, _visual hidden
};

class LevelStepProgressPresenter : public vl::Component {
 public:
  vl::Ref<LevelStepProgression> _counter;
  vl::Ref<vl::UiImage> _currentProgressVisualizer;  // horizontally filled bar: this build's progress
  vl::Ref<vl::UiImage> _lastProgressVisualizer;     // the last result's bar; may be empty
  std::vector<vl::Ref<ProgressStepView>> _steps;    // one per step, in step order
  bool placeStepsOnBar = true;                      // move each marker to its step's place along the bar

  void Show();   // the current bar on
  void Hide();   // the current bar off
  void Clear();  // every marker unlit, the bars empty

  void Awake() override;
  void Update() override;  // binds to the level's progression once it exists
  void OnDestroy() override;

 private:
  void Bind(LevelStepProgression& progression);
  void Unbind();
  void OnProgressChanged(float progress);
  void OnStageChanged(int stage);
  vl::Ref<LevelStepProgression> bound_;
};

}  // namespace game
