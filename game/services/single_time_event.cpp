/*
 * Keeps one-time event markers as preference keys; a key's presence, not its value, means the
 * event has happened.
 */
#include "game/services/single_time_event.h"

#include "game/toolkit/prefs.h"

namespace game {

void SingleTimeGameAnalyticsEvent::TryInvoke() {
  if (IsUsed()) return;
  OnInvoked();
}

void SingleTimeGameAnalyticsEvent::OnInvoked() {
  Prefs().SetInt(name_, 1);
  isUsedInternal_ = true;
}

// The flag spares a store lookup once this object has marked its event.
bool SingleTimeGameAnalyticsEvent::IsUsed() const { return isUsedInternal_ || Prefs().HasKey(name_); }

bool SingleTimeGameAnalyticsEvent::Mark(std::string_view key) {
  if (Prefs().HasKey(key)) return false;
  Prefs().SetInt(key, 1);
  return true;
}

bool SingleTimeGameAnalyticsEvent::IsMarked(std::string_view key) { return Prefs().HasKey(key); }

}  // namespace game
