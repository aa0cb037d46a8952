#pragma once
// The player's preferences store of the running game (the engine's service). Every persistent key of the game
// goes through it, directly or through SaveSystem.
#include "engine/storage/preferences_store.h"

namespace game {

// Asserts that the application provided the store before the game runs.
vl::PreferencesStore& Prefs();

}  // namespace game
