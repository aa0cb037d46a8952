#pragma once
// The player's preferences store of the running game (the engine's service). Every persistent key of the game
// goes through it, directly or through SaveSystem.
#include <cassert>

#include "engine/core/engine.h"
#include "engine/storage/preferences_store.h"

namespace game {

inline vl::PreferencesStore& Prefs() {
  vl::Engine* engine = vl::Engine::Instance();
  vl::PreferencesStore* store = engine ? engine->Get<vl::PreferencesStore>() : nullptr;
  assert(store && "the preferences store is provided by the application before the game runs");
  return *store;
}

}  // namespace game
