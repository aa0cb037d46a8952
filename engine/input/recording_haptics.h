#pragma once
// A Haptics double for tests: records every pulse that would have been played.
#include <vector>

#include "engine/input/haptics.h"

namespace vl {

class RecordingHaptics final : public Haptics {
 public:
  const std::vector<HapticPulse>& Pulses() const { return pulses_; }
  int CancelCount() const { return cancels_; }
  void Clear() {
    pulses_.clear();
    cancels_ = 0;
  }
  void Cancel() override { ++cancels_; }

 protected:
  bool Play(const HapticPulse& pulse) override {
    pulses_.push_back(pulse);
    return true;
  }

 private:
  std::vector<HapticPulse> pulses_;
  int cancels_ = 0;
};

}  // namespace vl
