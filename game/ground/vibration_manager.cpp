/*
 * Filters haptic requests through an active flag, an availability flag and a minimum interval
 * before handing them to the engine's Haptics service. The state is static and shared by all
 * callers. It starts inactive, so Init or SetActive must run before a pulse can play. Requests by
 * name are parsed first and then take the same path as typed ones.
 */
#include "game/ground/vibration_manager.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/toolkit/prefs.h"

namespace game {

bool VibrationManager::isActive_ = false;
bool VibrationManager::isVibrationAvailable_ = true;
int VibrationManager::requested_ = 0;
float VibrationManager::minInterval_ = 0.16f;
// Far enough in the past that the first pulse always clears the interval.
double VibrationManager::lastPulseTime_ = -1e9;

bool VibrationManager::ParseType(std::string_view name, vl::HapticKind& kind) {
  struct Entry {
    std::string_view name;
    vl::HapticKind kind;
  };
  static constexpr Entry kTypes[] = {
      {"None", vl::HapticKind::None},       {"Selection", vl::HapticKind::Selection},
      {"Light", vl::HapticKind::Light},     {"Medium", vl::HapticKind::Medium},
      {"Heavy", vl::HapticKind::Heavy},     {"Success", vl::HapticKind::Success},
      {"Warning", vl::HapticKind::Warning}, {"Failure", vl::HapticKind::Failure}};
  // The match is exact, including case. The output is written on failure too, so callers may pass
  // an uninitialised kind.
  for (const Entry& e : kTypes)
    if (e.name == name) {
      kind = e.kind;
      return true;
    }
  kind = vl::HapticKind::None;
  return false;
}

void VibrationManager::Vibrate(vl::HapticKind kind) {
  vl::Engine* engine = vl::Engine::Instance();
  if (!isActive_ || !isVibrationAvailable_ || !engine || kind == vl::HapticKind::None) return;
  vl::Haptics* haptics = engine->Get<vl::Haptics>();
  if (!haptics) return;
  // Unscaled time keeps the interval in real seconds while game time is stopped. A dropped request
  // does not restart it: of requests at 10.00, 10.10 and 10.20 s, the first and third play.
  const double now = engine->time().unscaledTime;
  if (now - lastPulseTime_ < minInterval_) return;
  lastPulseTime_ = now;
  ++requested_;
  haptics->Pulse(vl::HapticPulse(kind));
}

void VibrationManager::Vibrate(std::string_view typeName) {
  vl::HapticKind kind;
  if (!ParseType(typeName, kind)) {
    static std::string reported;  // one line per distinct bad name in a row, not one per pulse
    if (reported != typeName) {
      reported = std::string(typeName);
      vl::LogError("VibrationManager: unknown haptic type '" + reported + "'");
    }
    return;
  }
  Vibrate(kind);
}

void VibrationManager::SetActive(bool active) {
  isActive_ = active;
  if (vl::Engine* engine = vl::Engine::Instance(); engine && engine->Get<vl::PreferencesStore>())
    Prefs().SetInt(PrefsKey, active ? 1 : 0);
  // Cancelling comes before the notification, so listeners run after the cancel request. They are
  // told even when the state did not change.
  if (!active) CancelAll();
  StateUpdated().Invoke(active);
}

CallbackList<bool>& VibrationManager::StateUpdated() {
  static CallbackList<bool> list;
  return list;
}

bool VibrationManager::VibrationEnabledPersistent() {
  vl::Engine* engine = vl::Engine::Instance();
  // With no engine or store the setting counts as on; a stored value other than 1 counts as off.
  return !(engine && engine->Get<vl::PreferencesStore>()) || Prefs().GetInt(PrefsKey, 1) == 1;
}

void VibrationManager::Init() {
  // Going through SetActive writes the value back and notifies listeners already subscribed.
  SetActive(VibrationEnabledPersistent());
}

void VibrationManager::CancelAll() {
  if (vl::Engine* engine = vl::Engine::Instance())
    if (vl::Haptics* haptics = engine->Get<vl::Haptics>()) haptics->Cancel();
}

void VibrationManager::ResetForTests() {
  isActive_ = false;
  isVibrationAvailable_ = true;
  requested_ = 0;
  minInterval_ = 0.16f;
  lastPulseTime_ = -1e9;
}

}  // namespace game
