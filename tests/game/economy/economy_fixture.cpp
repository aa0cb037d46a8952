/*
 * Builds a clean economy for each test and takes it down again. Asset root, configurations and
 * loaded currencies are global, so they are reset on both sides of a test.
 */
#include "economy_fixture.h"

#include <cstdlib>

#include "engine/assets/asset_database.h"
#include "engine/assets/config_store.h"
#include "game/economy/currency.h"
#include "game/economy/currency_assets.h"
#include "game/ground/object_config.h"

namespace game::testing {

std::filesystem::path EconomyTest::FixtureRoot() {
  const char* fixtures = std::getenv("VL_FIXTURES");
  return std::filesystem::path(fixtures ? fixtures : "tests/fixtures") / "economy";
}

// The root is switched before anything can load, and the cached currencies are dropped so that
// none from an earlier test keeps its count.
EconomyTest::EconomyTest() : store(vl::PreferencesStore::OpenInMemory()) {
  previousRoot_ = vl::AssetDatabase::Global().root();
  vl::AssetDatabase::Global().SetRoot(FixtureRoot());
  vl::ConfigStore::Global().Clear();
  ObjectConfig::InstallInto(vl::ConfigStore::Global());
  CurrencyAssets::Clear();
  engine.Provide<vl::PreferencesStore>(store.get());
  engine.scenes().CreateScene("Economy");
}

// The scenes go first, so components that listen to a currency are gone before the currencies are.
EconomyTest::~EconomyTest() {
  engine.scenes().UnloadAll();
  CurrencyAssets::Clear();
  vl::ConfigStore::Global().Clear();
  vl::AssetDatabase::Global().SetRoot(previousRoot_);
}

void EconomyTest::Step(int frames, double seconds) {
  for (int i = 0; i < frames; ++i) loop.Tick(seconds);
}

Currency& EconomyTest::coins() { return CurrencyAssets::Get("Coins"); }
Currency& EconomyTest::keys() { return CurrencyAssets::Get("Keys"); }
Currency& EconomyTest::gems() { return CurrencyAssets::Get("Gems"); }
Currency& EconomyTest::fuel() { return CurrencyAssets::Get("Fuel"); }

}  // namespace game::testing
