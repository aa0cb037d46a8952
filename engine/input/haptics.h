#pragma once
// Haptic feedback requested by kind. The desktop implementation plays pulses as game-controller rumble
// (DesktopHaptics, desktop_haptics.h); tests use RecordingHaptics (recording_haptics.h).
#include <array>
#include <cstdint>

namespace vl {

enum class HapticKind : uint8_t { None, Selection, Light, Medium, Heavy, Success, Warning, Failure, Custom };

struct HapticPulse {
  HapticKind kind = HapticKind::None;
  float strength = 0.0f;    // Custom only: 0..1
  float durationMs = 0.0f;  // Custom only: milliseconds, at most kMaxCustomMs

  static constexpr float kMaxCustomMs = 2000.0f;

  HapticPulse() = default;
  HapticPulse(HapticKind k) : kind(k) {}                        // NOLINT: a kind is a pulse
  static HapticPulse Custom(float strength, float durationMs);  // clamps to the ranges above; NaN reads 0
};

// One motor command of a pattern.
struct RumbleStep {
  float startSeconds = 0.0f;  // after the pulse begins
  float low = 0.0f;           // low-frequency (heavy) motor, 0..1
  float high = 0.0f;          // high-frequency (light) motor, 0..1
  float seconds = 0.0f;       // how long the motors run
};

// A pulse as motor commands: impacts are one step, notifications a short rhythm of two or three.
struct RumblePattern {
  static constexpr int kMaxSteps = 3;
  std::array<RumbleStep, kMaxSteps> steps{};
  int count = 0;
  float TotalSeconds() const;  // end of the last step
};

RumblePattern PatternFor(const HapticPulse& pulse);

class Haptics {
 public:
  virtual ~Haptics() = default;

  // Plays the pulse; true when a device took it. Nothing happens while disabled or for HapticKind::None.
  bool Pulse(const HapticPulse& pulse);
  virtual void Update(float seconds) {
  }                           // advances patterns; call once per frame with the unscaled frame time
  virtual void Cancel() = 0;  // stops whatever is playing

  void SetEnabled(bool enabled);  // disabling also cancels
  bool Enabled() const { return enabled_; }

 protected:
  virtual bool Play(const HapticPulse& pulse) = 0;

 private:
  bool enabled_ = true;
};

}  // namespace vl
