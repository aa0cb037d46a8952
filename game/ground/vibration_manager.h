#pragma once
// VibrationManager: the game's haptics facade over the engine's Haptics service. A pulse is played only
// while vibration is active (the "Vibration.enabled" preference, through Init or SetActive) and at most once
// per minimum interval (0.16 s by default), so a burst of units landing in the load box rumbles once.
//
// Types are the haptics platform's, by the names the game configuration uses: "Selection", "Success",
// "Warning", "Failure", "Light", "Medium", "Heavy", "None".
#include <string_view>

#include "engine/input/haptics.h"
#include "game/ground/events/callback_list.h"

namespace game {

class VibrationManager {
 public:
  static constexpr const char* PrefsKey = "Vibration.enabled";

  // The haptic kind of a configured type name; None (and false) for an unknown name.
  static bool ParseType(std::string_view name, vl::HapticKind& kind);

  // The settings popup calls SetActive: the choice is stored and holds from the next pulse on.
  static void Vibrate(vl::HapticKind kind);
  static void Vibrate(std::string_view typeName);  // an unknown name is logged once and plays nothing
  static void SetActive(bool active);              // stores the preference too
  static bool IsActive() { return isActive_; }
  static bool VibrationEnabledPersistent();  // the stored setting, default on
  // False where the platform has no haptics at all; pulses are then never asked for.
  static bool IsAvailable() { return isVibrationAvailable_; }
  static void SetAvailable(bool available) { isVibrationAvailable_ = available; }
  static CallbackList<bool>& StateUpdated();  // raised by SetActive with the new state
  static int hapticsRequested() { return requested_; }  // pulses passed on to the platform since start
  static void Init();  // SetActive(stored value, default 1)
  static void ChangeTime(float seconds) { minInterval_ = seconds; }
  static void CancelAll();
  static void ResetForTests();  // inactive, default interval, no pulse played yet

 private:
  static bool isActive_;
  static bool isVibrationAvailable_;
  static int requested_;
  static float minInterval_;
  static double lastPulseTime_;  // unscaled seconds of the last pulse played
};

}  // namespace game
