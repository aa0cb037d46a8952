#pragma once
// The chest boat. IntervalReward counts _interval seconds down, then shows its boat with a chest on board
// ("ShowBoat"); once that chest is opened ("ChestPicked") the countdown starts again, and when it ends the
// boat comes back with the chest closed and full again. IntervalPresenter writes the time left on a label
// ("4m:00s").
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/time/routine.h"

namespace vl {
class UiText;
}

namespace game {

class Animator;
class ChestWithGold;

// A repeating countdown: Restart runs it from the full interval down to 0, then calls onComplete and runs
// again unless stopped.
class IntervalProcessor {
 public:
  float interval = 240;  // seconds
  float remaining = 240;  // seconds left; the full interval before the first run
  bool running = false;
  bool stopped = false;

  void Restart(std::function<void()> onComplete);
  void Stop();
  void Tick(float dt);  // the owner calls it each frame

 private:
  std::function<void()> onComplete_;
};

class IntervalReward : public vl::Component {
 public:
  float _interval = 240;  // seconds between a pick and the boat's return
  vl::Ref<ChestWithGold> _chest;
  vl::Ref<Animator> _animator;
  IntervalProcessor Processor;

  void ShowBoat();
  void OnRewardCollected();
  bool isShowing() const { return showing_; }

  void Awake() override;  // starts the countdown, listens to the chest
  void Update() override;
  void OnDestroy() override;

 private:
  bool showing_ = false;
  bool listening_ = false;
};

// "{minutes}m:{seconds:02}s" of the seconds given (whole hours are dropped).
class TextTimeView : public vl::Component {
 public:
  vl::Ref<vl::UiText> _textComponent;
  void UpdateValue(float seconds);
  static void Format(float seconds, char (&out)[32], size_t& length);

 private:
  int shownSeconds_ = -1;
};

class IntervalPresenter : public vl::Component {
 public:
  vl::Ref<IntervalReward> _source;
  vl::Ref<TextTimeView> _view;
  void Update() override;
};

}  // namespace game
