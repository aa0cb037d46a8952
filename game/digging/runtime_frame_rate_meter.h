#pragma once
// The frame-rate meter of the vehicle: a sample of the frame rate every couple of seconds, published to
// whoever adapts the game's load to the machine (PlayerOptimization).
//
// A sample is the rate of one single frame (1 / that frame's unscaled time), not an average: a hitch shows as
// a low value at once. The running average since start is kept beside it for reports.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "game/ground/events/callback_list.h"
#include "game/ground/events/dispose.h"

namespace game {

// The plain meter: feed it frame times, it publishes a sample every `refreshTime` seconds.
class FrameRateMeter {
 public:
  FrameRateMeter(float refreshTime = 2.0f, int bufferCapacity = 4);

  float LastValue = 0.0f;            // the latest sample, frames per second; 0 before the first
  CallbackList<float> ValueUpdated;  // each new sample

  // One frame of `unscaledDeltaTime` seconds. Frames of zero (or negative) length do not count.
  void Tick(float unscaledDeltaTime);

  // Recent samples, oldest first; at most bufferCapacity of them.
  int SampleCount() const { return count_; }
  float SampleAt(int i) const;  // 0 = oldest

  float refreshTime() const { return refreshTime_; }
  int bufferCapacity() const { return bufferCapacity_; }

 private:
  float refreshTime_;
  int bufferCapacity_;
  std::vector<float> queue_;  // ring of bufferCapacity_ samples, allocated once
  int head_ = 0;              // index of the oldest sample
  int count_ = 0;
  float counter_ = 0.0f;  // seconds accumulated towards the next sample
};

// The meter as a component on the vehicle, ticked every frame with the unscaled frame time.
class RuntimeFrameRateMeter : public vl::Component {
 public:
  // Authored.
  float _refreshTime = 2.0f;  // seconds between samples
  int _bufferCapacity = 4;    // samples kept

  float AverageFrameRate = 0.0f;  // frames since this meter started / unscaled seconds since then
  FrameRateMeter& Meter() { return meter_; }
  // Registers `callback` for the meter's samples; the handle removes it, and does nothing once this meter is
  // destroyed.
  DisposeContainer Subscribe(Callback<void(float)> callback);

  void Awake() override;
  void Update() override;

 private:
  FrameRateMeter meter_;
  int64_t frames_ = 0;
  double seconds_ = 0.0;
};

}  // namespace game
