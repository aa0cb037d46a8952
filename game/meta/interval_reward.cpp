/*
 * Counts down in the per-frame update and, at zero, shows the boat and halts the countdown.
 * Nothing counts after that until the chest reports its gold collected, which hides the boat and
 * starts a full interval again. The label side only polls the remaining seconds.
 */
#include "game/meta/interval_reward.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/ui/ui_text.h"
#include "game/meta/chest_with_gold.h"
#include "game/toolkit/animator.h"

namespace game {

void IntervalProcessor::Restart(std::function<void()> onComplete) {
  onComplete_ = std::move(onComplete);
  running = true;
  stopped = false;
  remaining = interval;
}

void IntervalProcessor::Stop() {
  stopped = true;
  running = false;
  remaining = 0;
}

// Time past zero is dropped: with 0.01 s left and a 0.03 s frame, the next run still starts at the
// full interval. The callback runs with running false, so the check after it leaves a Stop or
// Restart made inside it alone.
void IntervalProcessor::Tick(float dt) {
  if (!running) return;
  remaining -= dt;
  if (remaining > 0) return;
  running = false;
  remaining = 0;
  if (onComplete_) onComplete_();
  if (!stopped && !running) {
    running = true;
    remaining = interval;
  }
}

void IntervalReward::Awake() {
  Processor.interval = _interval;
  // Restart copies the interval into remaining, so the authored value has to be set first.
  Processor.Restart([this] { ShowBoat(); });
  if (ChestWithGold* chest = _chest.Get()) {
    chest->KeepForReuse();
    chest->GoldCollected.Add(MakeCallback<&IntervalReward::OnRewardCollected>(this));
    listening_ = true;
    chest->gameObject().SetActive(false);  // aboard the boat, which is not here yet
  }
}

void IntervalReward::OnDestroy() {
  if (ChestWithGold* chest = _chest.Get(); chest && listening_)
    chest->GoldCollected.Remove(MakeCallback<&IntervalReward::OnRewardCollected>(this));
}

void IntervalReward::Update() { Processor.Tick(static_cast<float>(engine().time().deltaTime)); }

void IntervalReward::ShowBoat() {
  if (Animator* a = _animator.Get()) {
    a->SetBool("ChestPicked", false);
    a->SetBool("ShowBoat", true);
  }
  // When Tick calls this, stopped keeps it from starting the next run; remaining stays 0 until the
  // pick.
  Processor.Stop();
  showing_ = true;
  // The boat brings the chest back closed and full (the same chest: nothing is made in play).
  if (ChestWithGold* chest = _chest.Get()) chest->ResetReward();
}

void IntervalReward::OnRewardCollected() {
  if (Animator* a = _animator.Get()) {
    a->SetBool("ShowBoat", false);
    a->SetBool("ChestPicked", true);
  }
  showing_ = false;
  Processor.Restart([this] { ShowBoat(); });
}

void TextTimeView::Format(float seconds, char (&out)[32], size_t& length) {
  // 3725.9 s is 62 minutes and 5 seconds, written as 2m:05s; negative time counts as 0.
  const int64_t total = static_cast<int64_t>(std::floor(std::max(seconds, 0.0f)));
  const auto n = fmt::format_to_n(out, sizeof out, "{}m:{:02}s", (total / 60) % 60, total % 60);
  // format_to_n adds no terminating zero and reports the untruncated size, hence the length capped
  // at the buffer.
  length = std::min(n.size, sizeof out);
}

void TextTimeView::UpdateValue(float seconds) {
  vl::UiText* label = _textComponent.Get();
  const int whole = static_cast<int>(std::floor(std::max(seconds, 0.0f)));
  // Without a label the second is not remembered, so a label set later still gets it; the initial
  // -1 lets a first 0 through.
  if (!label || whole == shownSeconds_) return;
  shownSeconds_ = whole;
  char text[32];
  size_t length = 0;
  Format(seconds, text, length);
  label->text.assign(text, length);
}

void IntervalPresenter::Update() {
  if (IntervalReward* source = _source.Get())
    if (TextTimeView* view = _view.Get()) view->UpdateValue(source->Processor.remaining);
}

VL_REGISTER(IntervalReward) {
  vl::ComponentClass<IntervalReward>("IntervalReward")
      .Field("_interval", &IntervalReward::_interval)
      .Field("_chest", &IntervalReward::_chest)
      .Field("_animator", &IntervalReward::_animator);
  vl::ComponentClass<TextTimeView>("TextTimeView").Field("_textComponent", &TextTimeView::_textComponent);
  vl::ComponentClass<IntervalPresenter>("IntervalPresenter")
      .Field("_source", &IntervalPresenter::_source)
      .Field("_view", &IntervalPresenter::_view);
}

}  // namespace game
