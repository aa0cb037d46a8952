/*
 * Keeps the tutorial's state in the preferences, reading 0 when none is stored.
 */
#include "game/persistence/tutorial_state.h"

#include "game/toolkit/prefs.h"

namespace game {

int Tutorial::State() { return Prefs().GetInt(kPrefsKey, 0); }
void Tutorial::SetState(int state) { Prefs().SetInt(kPrefsKey, state); }

}  // namespace game
