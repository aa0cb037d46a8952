/*
 * Samples the frame rate at intervals and hands each sample to the subscribers. The component
 * passes one unscaled frame time per Update to a plain meter, which waits until enough time has
 * built up, stores the rate of the frame at hand in a ring and invokes its callbacks. The running
 * average is worked out beside it and takes no part in the samples.
 */
#include "game/digging/runtime_frame_rate_meter.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/ref.h"
#include "engine/core/registry.h"

namespace game {

FrameRateMeter::FrameRateMeter(float refreshTime, int bufferCapacity)
    : refreshTime_(refreshTime), bufferCapacity_(std::max(1, bufferCapacity)) {
  queue_.assign(static_cast<size_t>(bufferCapacity_), 0.0f);
}

void FrameRateMeter::Tick(float unscaledDeltaTime) {
  // Written as a negated test so that a NaN frame time is turned away as well.
  if (!(unscaledDeltaTime > 0.0f)) return;
  // The frame that fills the counter is not sampled, the next one is: at 2 s and frames of 0.5 s,
  // four frames fill it and the fifth publishes 2 fps.
  if (counter_ < refreshTime_) {
    counter_ += unscaledDeltaTime;
    return;
  }
  counter_ = 0.0f;
  const float value = 1.0f / unscaledDeltaTime;
  if (count_ < bufferCapacity_) {
    queue_[static_cast<size_t>((head_ + count_) % bufferCapacity_)] = value;
    ++count_;
  } else {
    queue_[static_cast<size_t>(head_)] = value;  // the oldest sample makes room
    head_ = (head_ + 1) % bufferCapacity_;
  }
  LastValue = value;
  float published = value;
  ValueUpdated.Invoke(published);
}

float FrameRateMeter::SampleAt(int i) const {
  if (i < 0 || i >= count_) return 0.0f;
  return queue_[static_cast<size_t>((head_ + i) % bufferCapacity_)];
}

// The authored fields are read here once; changing them later does not reach the meter.
void RuntimeFrameRateMeter::Awake() { meter_ = FrameRateMeter(_refreshTime, _bufferCapacity); }

void RuntimeFrameRateMeter::Update() {
  const double dt = engine().time().unscaledDeltaTime;
  ++frames_;
  seconds_ += dt;
  if (seconds_ > 0.0) AverageFrameRate = static_cast<float>(static_cast<double>(frames_) / seconds_);
  meter_.Tick(static_cast<float>(dt));
}

DisposeContainer RuntimeFrameRateMeter::Subscribe(Callback<void(float)> callback) {
  meter_.ValueUpdated.Add(callback);
  vl::Ref<RuntimeFrameRateMeter> self(this);
  // The handle may outlive the component, so it holds a Ref and looks the meter up when it runs.
  return DisposeContainer::FromAction([self, callback] {
    if (RuntimeFrameRateMeter* meter = self.Get()) meter->meter_.ValueUpdated.Remove(callback);
  });
}

VL_REGISTER(RuntimeFrameRateMeter) {
  vl::ComponentClass<RuntimeFrameRateMeter>("RuntimeFrameRateMeter")
      .Field("_refreshTime", &RuntimeFrameRateMeter::_refreshTime)
      .Field("_bufferCapacity", &RuntimeFrameRateMeter::_bufferCapacity);
}

}  // namespace game
