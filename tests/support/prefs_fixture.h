#pragma once
// An engine whose preferences store lives in memory: for everything that keeps a key.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/storage/preferences_store.h"

namespace vl::testing {

class PrefsFixture : public ::testing::Test {
 protected:
  PrefsFixture() : store(PreferencesStore::OpenInMemory()) { engine.Provide<PreferencesStore>(store.get()); }
  PreferencesStore& prefs() { return *store; }

  std::unique_ptr<PreferencesStore> store;
  Engine engine;
};

}  // namespace vl::testing
