/*
 * Treats the mere presence of a preference key as the mark, so its stored value is never read.
 */
#include "game/services/single_time_event.h"

#include "game/toolkit/prefs.h"

namespace game {

bool SingleTimeGameAnalyticsEvent::Mark(std::string_view key) {
  if (Prefs().HasKey(key)) return false;
  Prefs().SetInt(key, 1);
  return true;
}

bool SingleTimeGameAnalyticsEvent::IsMarked(std::string_view key) { return Prefs().HasKey(key); }

}  // namespace game
