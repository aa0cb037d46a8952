/*
 * Looks the store up through the engine on each call; a missing engine and a missing store reach
 * the same assert.
 */
#include "game/toolkit/prefs.h"

#include <cassert>

#include "engine/core/engine.h"

namespace game {

vl::PreferencesStore& Prefs() {
  vl::Engine* engine = vl::Engine::Instance();
  vl::PreferencesStore* store = engine ? engine->Get<vl::PreferencesStore>() : nullptr;
  assert(store && "the preferences store is provided by the application before the game runs");
  return *store;
}

}  // namespace game
