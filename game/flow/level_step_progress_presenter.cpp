/*
 * Drives the star bar from a LevelStepProgression found at run time. Update looks for one in each
 * frame until bound_ is set; Bind then subscribes to its two callbacks, lays out the markers and
 * copies the state it already holds. From then on ProgressChanged moves the fill and StageChanged
 * lights markers, and OnDestroy takes both subscriptions back.
 */
#include "game/flow/level_step_progress_presenter.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "game/flow/level_step_progression.h"
#include "game/ground/event_senders.h"

namespace game {

// ============================================= ProgressStepView ============================================

void ProgressStepView::OnReached() {
  // OnStageChanged calls this again for the lower markers at every later stage; without the guard
  // their actions would be sent each time.
  if (IsReached) return;
  IsReached = true;
  if (vl::GameObject* visual = _visual.Get()) visual->SetActive(true);
  if (IEventSender* action = AsEventSender(_action.Get())) action->Send();
}

// Hides the visual even when the step was never reached, so one left active in the scene goes dark
// too.
void ProgressStepView::Clear() {
  IsReached = false;
  if (vl::GameObject* visual = _visual.Get()) visual->SetActive(false);
}

// ======================================== LevelStepProgressPresenter =======================================

void LevelStepProgressPresenter::Awake() { Clear(); }

void LevelStepProgressPresenter::Update() {
  if (bound_.Get()) return;
  // An assigned _counter wins over the level's own Instance; while neither exists, the search goes
  // on next frame.
  LevelStepProgression* progression = _counter.Get() ? _counter.Get() : LevelStepProgression::Instance;
  if (progression) Bind(*progression);
}

void LevelStepProgressPresenter::OnDestroy() { Unbind(); }

void LevelStepProgressPresenter::Bind(LevelStepProgression& progression) {
  bound_ = &progression;
  progression.ProgressChanged.Add(MakeCallback<&LevelStepProgressPresenter::OnProgressChanged>(this));
  progression.StageChanged.Add(MakeCallback<&LevelStepProgressPresenter::OnStageChanged>(this));
  const int steps = static_cast<int>(progression._steps.size());
  const float full = progression.FullTarget();
  for (int i = 0; i < static_cast<int>(_steps.size()); ++i) {
    ProgressStepView* view = _steps[i].Get();
    if (!view) continue;
    // With two steps and three markers, the third marker is switched off.
    view->gameObject().SetActive(i < steps);
    if (i >= steps || !placeStepsOnBar || full <= 0) continue;
    if (auto* rect = view->gameObject().GetComponent<vl::UiRect>()) {
      // Targets 0.2, 0.4 and 0.8 give 0.25, 0.5 and 1: the last step sits at the end of the bar.
      const float along = std::clamp(progression._steps[i].TargetProgress / full, 0.0f, 1.0f);
      rect->anchorMin.x = along;
      rect->anchorMax.x = along;
    }
  }
  // Bound after the level had already measured (a restore): show where it stands.
  OnProgressChanged(progression.CurrentProgress);
  // Comes after the progress call, which unlights the markers when progress is 0 and would undo
  // this.
  for (int i = 0; i < steps; ++i)
    if (progression._steps[i]._isReached) OnStageChanged(i);
}

// The callbacks point at this presenter, so they must leave the progression's lists before it is
// destroyed.
void LevelStepProgressPresenter::Unbind() {
  if (LevelStepProgression* progression = bound_.Get()) {
    progression->ProgressChanged.Remove(MakeCallback<&LevelStepProgressPresenter::OnProgressChanged>(this));
    progression->StageChanged.Remove(MakeCallback<&LevelStepProgressPresenter::OnStageChanged>(this));
  }
  bound_ = nullptr;
}

// Progress can pass 1, as the divisor is the last target: 0.9 cleared against 0.8 gives 1.125,
// shown as a full bar.
void LevelStepProgressPresenter::OnProgressChanged(float progress) {
  if (vl::UiImage* bar = _currentProgressVisualizer.Get()) bar->fillAmount = std::clamp(progress, 0.0f, 1.0f);
  // A level built again starts from nothing: its markers go out with the bar.
  if (progress <= 0)
    for (const vl::Ref<ProgressStepView>& step : _steps)
      if (ProgressStepView* view = step.Get(); view && view->IsReached) view->Clear();
}

// Lights every marker up to the stage, so stage 2 also lights 0 and 1 if they were missed. Stages
// beyond the marker list are ignored.
void LevelStepProgressPresenter::OnStageChanged(int stage) {
  for (int i = 0; i <= stage && i < static_cast<int>(_steps.size()); ++i)
    if (ProgressStepView* view = _steps[i].Get()) view->OnReached();
}

void LevelStepProgressPresenter::Show() {
  if (vl::UiImage* bar = _currentProgressVisualizer.Get()) bar->gameObject().SetActive(true);
}

void LevelStepProgressPresenter::Hide() {
  if (vl::UiImage* bar = _currentProgressVisualizer.Get()) bar->gameObject().SetActive(false);
}

// Leaves the subscriptions in place: the next ProgressChanged fills the current bar again.
void LevelStepProgressPresenter::Clear() {
  for (const vl::Ref<ProgressStepView>& step : _steps)
    if (ProgressStepView* view = step.Get()) view->Clear();
  if (vl::UiImage* bar = _currentProgressVisualizer.Get()) bar->fillAmount = 0;
  if (vl::UiImage* bar = _lastProgressVisualizer.Get()) bar->fillAmount = 0;
}

VL_REGISTER(LevelStepProgressPresenter) {
  vl::ComponentClass<ProgressStepView>("ProgressStepView")
      .Field("_visual", &ProgressStepView::_visual)
      .Field("_action", &ProgressStepView::_action)
      .Field("IsReached", &ProgressStepView::IsReached);
  vl::ComponentClass<LevelStepProgressPresenter>("LevelStepProgressPresenter")
      .Field("_counter", &LevelStepProgressPresenter::_counter)
      .Field("_currentProgressVisualizer", &LevelStepProgressPresenter::_currentProgressVisualizer)
      .Field("_lastProgressVisualizer", &LevelStepProgressPresenter::_lastProgressVisualizer)
      .Field("_steps", &LevelStepProgressPresenter::_steps)
      .Field("placeStepsOnBar", &LevelStepProgressPresenter::placeStepsOnBar);
}

}  // namespace game
