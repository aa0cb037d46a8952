#pragma once
// Number views of the HUD and the shop.
//
// CounterView: a UiText showing a whole number that counts towards its target over _duration seconds of
// real time (so it still moves while the game is paused), fast at first and slowing at the end. A new
// target while counting starts a new count from the number shown. The text is written only when the shown
// number changes, and writing it reuses the text's storage: counting allocates nothing once warm.
//
// FloatView: a fraction 0..1 shown as the fill of a UiImage (a progress bar).
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace vl {
class UiText;
class UiImage;
}  // namespace vl

namespace game {

class CounterView : public vl::Component {
 public:
  vl::Ref<vl::UiText> _text;    // the label written
  std::string _format = "{0}";  // "{0}" is the number
  float _duration = 0.6f;       // seconds of real time from the shown number to the target

  void SetValue(int value);   // shows value at once
  void AnimateTo(int value);  // counts from the number shown to value
  int Shown() const { return shown_; }
  int Target() const { return target_; }
  bool IsCounting() const { return shown_ != target_; }

  void Update() override;

 private:
  void Write();
  long long from_ = 0;
  int shown_ = 0;
  int target_ = 0;
  float elapsed_ = 0;
  bool written_ = false;  // the text holds shown_
  std::string scratch_;
};

class FloatView : public vl::Component {
 public:
  vl::Ref<vl::UiImage> _fill;  // its fillAmount shows the value

  void SetValue(float value);  // clamped to [0, 1]; NaN shows 0
  float Value() const { return value_; }
  void Show();  // activates the view's object
  void Hide();

 private:
  float value_ = 0;
};

}  // namespace game
