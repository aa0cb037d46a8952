/*
 * Chooses the back end that the typed calls in SaveSystem go through, and limits the log lines
 * about unreadable records.
 */
#include "game/ground/save_system.h"

#include <set>

#include "engine/core/log.h"
#include "game/ground/preferences_saving_type.h"

namespace game {
namespace {
// Not owned: a back end set here must outlive its use or be replaced first.
ISavingType* g_backend = nullptr;
}

ISavingType& SaveSystem::Backend() {
  static PreferencesSavingType defaultBackend;
  return g_backend ? *g_backend : defaultBackend;
}

void SaveSystem::SetBackend(ISavingType* backend) { g_backend = backend; }

void SaveSystem::ReportUnreadable(std::string_view key) {
  // The transparent comparator lets count take the view without building a string on repeats.
  static std::set<std::string, std::less<>> reported;  // one line per key and run, not one per frame
  if (reported.count(key)) return;
  reported.emplace(key);
  vl::LogError("SaveSystem: the record under '" + std::string(key) +
               "' does not parse; using the default and keeping the stored text");
}

}  // namespace game
