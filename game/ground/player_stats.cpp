/*
 * Keeps the play counters and the level number in the preferences, with no copy in memory: a
 * getter reads the store on each call and a setter overwrites its key. The level number passes
 * through text, so its reader must cope with text that does not parse.
 */
#include "game/ground/player_stats.h"

#include "engine/core/log.h"
#include "game/toolkit/prefs.h"
#include "game/toolkit/text_number.h"

namespace game {

int PlayerStats::PlaysCount() { return Prefs().GetInt(kPlaysKey, 0); }
void PlayerStats::SetPlaysCount(int value) { Prefs().SetInt(kPlaysKey, value); }
int PlayerStats::GetWinsCount() { return Prefs().GetInt(kWinsKey, 0); }
// Adds to the stored total, so with 4 wins held, n = 2 stores 6.
void PlayerStats::AddWinsInCount(int n) { Prefs().SetInt(kWinsKey, GetWinsCount() + n); }

std::string GlobalParameters::AttemptKey(int levelIndex) {
  return "ATTEMPT_COUNT_" + std::to_string(levelIndex);
}
int GlobalParameters::AttemptCount(int levelIndex) { return Prefs().GetInt(AttemptKey(levelIndex), 0); }
void GlobalParameters::SetAttemptCount(int levelIndex, int value) {
  Prefs().SetInt(AttemptKey(levelIndex), value);
}

double GlobalParameters::DoubleLevelNumber() {
  const std::string text = Prefs().GetString("LEVELNUM", "1");
  if (auto v = ParseTextDouble(text)) return *v;
  // The stored text stays as it is, so the warning returns with each call until a readable number
  // is set.
  vl::LogWarning("LEVELNUM holds '" + text + "', not a number; counting from 1");
  return 1.0;
}

int GlobalParameters::SkinID() { return Prefs().GetInt(kSkinIdKey, 0); }
void GlobalParameters::SetSkinID(int id) { Prefs().SetInt(kSkinIdKey, id); }

void GlobalParameters::SetDoubleLevelNumber(double value) {
  Prefs().SetString("LEVELNUM", FormatTextNumber(value));
}

}  // namespace game
