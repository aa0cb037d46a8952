#pragma once
// Haptics as rumble on the player's active game controller. With no controller, or one without rumble,
// pulses do nothing.
#include "engine/input/haptics.h"

namespace vl {

class Input;

class DesktopHaptics final : public Haptics {
 public:
  explicit DesktopHaptics(const Input& input) : input_(input) {}  // input must outlive this

  void Update(float seconds) override;
  void Cancel() override;

 protected:
  bool Play(const HapticPulse& pulse) override;

 private:
  bool Send(const RumbleStep& step);

  const Input& input_;
  RumblePattern pattern_;
  int nextStep_ = 0;      // of pattern_, still to play
  float elapsed_ = 0.0f;  // seconds since the pattern began
};

}  // namespace vl
