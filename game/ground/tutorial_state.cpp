/*
 * Reads and writes the tutorial state through the preferences, caching nothing.
 */
#include "game/ground/tutorial_state.h"

#include "game/toolkit/prefs.h"

namespace game {

int TutorialState::Get() { return Prefs().GetInt(kPrefsKey, 0); }
void TutorialState::Set(int state) { Prefs().SetInt(kPrefsKey, state); }

}  // namespace game
