/*
 * Drives a number label and a fill bar. SetValue jumps to a number, while AnimateTo only sets up a
 * count that Update then advances each frame from from_ to target_. Both paths reach the label
 * through Write, and written_ records that the label has received a number at least once.
 */
#include "game/economy/ui/counter_view.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/economy/amount_format.h"

namespace game {

void CounterView::SetValue(int value) {
  from_ = value;
  shown_ = target_ = value;
  elapsed_ = 0;
  Write();
}

void CounterView::AnimateTo(int value) {
  // Repeating the current target does not restart a running count. written_ lets a first call with
  // 0 through, since target_ already starts at 0.
  if (value == target_ && written_) return;
  from_ = shown_;
  target_ = value;
  elapsed_ = 0;
  if (_duration <= 0 || value == shown_) {
    shown_ = value;
    Write();
  }
}

void CounterView::Update() {
  if (shown_ == target_ && written_) return;
  elapsed_ += static_cast<float>(engine().time().unscaledDeltaTime);
  const float t = _duration > 0 ? std::min(elapsed_ / _duration, 1.0f) : 1.0f;
  // Halfway through, t is 0.5 and eased is 0.75, so a count from 0 to 100 shows 75.
  const float eased = 1.0f - (1.0f - t) * (1.0f - t);  // ease-out quad
  // Widened before subtracting, as the distance between two ints can overflow an int.
  const long long span = static_cast<long long>(target_) - from_;
  const int next =
      t >= 1.0f ? target_ : static_cast<int>(from_ + std::llround(static_cast<double>(span) * eased));
  if (next != shown_ || !written_) {
    shown_ = next;
    Write();
  }
}

void CounterView::Write() {
  vl::UiText* text = _text.Get();
  // written_ stays false without a label, so Update keeps trying until one is there.
  if (!text) return;
  FormatAmount(scratch_, _format, shown_);
  if (text->text != scratch_) text->text.assign(scratch_);
  written_ = true;
}

void FloatView::SetValue(float value) {
  value_ = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
  if (vl::UiImage* fill = _fill.Get()) fill->fillAmount = value_;
}

void FloatView::Show() { gameObject().SetActive(true); }
void FloatView::Hide() { gameObject().SetActive(false); }

VL_REGISTER(CounterView) {
  vl::ComponentClass<CounterView>("CounterView")
      .Field("_text", &CounterView::_text)
      .Field("_format", &CounterView::_format)
      .Field("_duration", &CounterView::_duration);
  vl::ComponentClass<FloatView>("FloatView").Field("_fill", &FloatView::_fill);
}

}  // namespace game
