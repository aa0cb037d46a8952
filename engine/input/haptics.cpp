/*
 * A pulse becomes a short list of timed motor commands, which are then sent to the active
 * controller. Pulse filters out disabled and empty requests and hands the rest to Play, which
 * stores the pattern and sends the steps due at once. Update sends the later steps as frame time
 * accumulates, so a rhythm needs it called each frame. SDL ends each rumble itself after the
 * duration given.
 */
#include "engine/input/haptics.h"

#include <SDL2/SDL_gamecontroller.h>

#include <algorithm>
#include <cmath>

#include "engine/input/desktop_haptics.h"
#include "engine/input/input.h"

namespace vl {
namespace {

// NaN and infinities read as 0, so a bad value leaves the motor off.
float Clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

// The array holds kMaxSteps entries and the count is not checked here, so a longer pattern needs
// that constant raised first.
RumblePattern Steps(std::initializer_list<RumbleStep> steps) {
  RumblePattern p;
  for (const RumbleStep& s : steps) p.steps[p.count++] = s;
  return p;
}

}  // namespace

HapticPulse HapticPulse::Custom(float strength, float durationMs) {
  HapticPulse p(HapticKind::Custom);
  p.strength = Clamp01(strength);
  p.durationMs = std::isfinite(durationMs) ? std::clamp(durationMs, 0.0f, kMaxCustomMs) : 0.0f;
  return p;
}

// Takes the latest end over all steps; Failure gives 0.20 + 0.08 = 0.28 seconds, and an empty
// pattern 0.
float RumblePattern::TotalSeconds() const {
  float end = 0.0f;
  for (int i = 0; i < count; ++i) end = std::max(end, steps[i].startSeconds + steps[i].seconds);
  return end;
}

// Phone haptics distinguish impacts by weight (mostly the heavy motor) and notifications by rhythm; a pad's
// motors cannot run shorter than about 20 ms and be felt, so the shortest step is 25 ms. Consecutive steps
// differ in strength: SDL ignores a rumble request equal to the one still running.
RumblePattern PatternFor(const HapticPulse& pulse) {
  switch (pulse.kind) {
    case HapticKind::None:
      return {};
    case HapticKind::Selection:
      return Steps({{0.0f, 0.0f, 0.30f, 0.025f}});
    case HapticKind::Light:
      return Steps({{0.0f, 0.20f, 0.35f, 0.035f}});
    case HapticKind::Medium:
      return Steps({{0.0f, 0.50f, 0.50f, 0.050f}});
    case HapticKind::Heavy:
      return Steps({{0.0f, 1.00f, 0.70f, 0.080f}});
    case HapticKind::Success:
      return Steps({{0.0f, 0.30f, 0.50f, 0.040f}, {0.10f, 0.50f, 0.80f, 0.060f}});
    case HapticKind::Warning:
      return Steps({{0.0f, 0.60f, 0.40f, 0.070f}, {0.16f, 0.70f, 0.45f, 0.070f}});
    case HapticKind::Failure:
      return Steps(
          {{0.0f, 0.80f, 0.50f, 0.050f}, {0.10f, 0.70f, 0.40f, 0.050f}, {0.20f, 1.00f, 0.60f, 0.080f}});
    case HapticKind::Custom: {
      // The pulse's fields are public and may bypass the factory, so both are clamped again. Zero
      // strength or duration yields an empty pattern, which Play reports as not played.
      const float s = Clamp01(pulse.strength);
      const float seconds = HapticPulse::Custom(s, pulse.durationMs).durationMs / 1000.0f;
      if (s <= 0.0f || seconds <= 0.0f) return {};
      return Steps({{0.0f, s, s, seconds}});
    }
  }
  return {};
}

// ---- Haptics --------------------------------------------------------------------------------------------

bool Haptics::Pulse(const HapticPulse& pulse) {
  if (!enabled_ || pulse.kind == HapticKind::None) return false;
  return Play(pulse);
}

void Haptics::SetEnabled(bool enabled) {
  // Cancels only on the change from enabled to disabled; repeated calls do not touch the device.
  if (enabled_ && !enabled) Cancel();
  enabled_ = enabled;
}

// ---- DesktopHaptics -------------------------------------------------------------------------------------

bool DesktopHaptics::Send(const RumbleStep& step) {
  // Looked up for each step, so the rest of a pattern follows a change of active controller.
  SDL_GameController* pad = input_.ActiveController();
  if (!pad) return false;
  // Maps 0..1 onto SDL's 16-bit range: 0.5 becomes 32768 and 1 becomes 65535.
  const auto motor = [](float v) { return static_cast<Uint16>(std::lround(Clamp01(v) * 65535.0f)); };
  const auto ms = static_cast<Uint32>(std::lround(std::max(0.0f, step.seconds) * 1000.0f));
  return SDL_GameControllerRumble(pad, motor(step.low), motor(step.high), ms) == 0;
}

bool DesktopHaptics::Play(const HapticPulse& pulse) {
  // Checked before any state changes, so a pulse that cannot play leaves the current pattern
  // running.
  if (!input_.ActiveController()) return false;
  RumblePattern pattern = PatternFor(pulse);
  if (pattern.count == 0) return false;
  // A new pulse replaces the rest of the previous one, as a phone's haptic engine does.
  pattern_ = pattern;
  elapsed_ = 0.0f;
  nextStep_ = 0;
  bool played = false;
  while (nextStep_ < pattern_.count && pattern_.steps[nextStep_].startSeconds <= 0.0f)
    played = Send(pattern_.steps[nextStep_++]) || played;
  return played;
}

void DesktopHaptics::Update(float seconds) {
  if (nextStep_ >= pattern_.count) return;
  // One NaN added to elapsed_ would stall the pattern, as no later comparison could succeed.
  if (std::isfinite(seconds) && seconds > 0.0f) elapsed_ += seconds;
  // A long frame can make several steps due; they go out in order within this call. At 16 ms per
  // frame, the second step of Success, due at 0.10 s, is sent on the seventh update.
  while (nextStep_ < pattern_.count && pattern_.steps[nextStep_].startSeconds <= elapsed_)
    Send(pattern_.steps[nextStep_++]);
}

void DesktopHaptics::Cancel() {
  // Marks the remaining steps as played so that Update cannot restart the rumble after the motors
  // stop.
  nextStep_ = pattern_.count;
  if (SDL_GameController* pad = input_.ActiveController()) SDL_GameControllerRumble(pad, 0, 0, 0);
}

}  // namespace vl
