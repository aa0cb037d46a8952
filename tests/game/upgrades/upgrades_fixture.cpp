/*
 * Gives an upgrade test a fresh start by pointing the process-wide asset database at the upgrade
 * fixtures and resetting shared stores, stats and counters. The accessors then load the coins and
 * configurations from those global stores on request. Teardown drops the bus handlers and scenes
 * first and empties the stores after them.
 */
#include "upgrades_fixture.h"

#include <cstdlib>
#include <filesystem>

#include "engine/assets/asset_database.h"
#include "engine/assets/config_store.h"
#include "engine/assets/template_cache.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "game/digging/tooth.h"
#include "game/economy/currency.h"
#include "game/economy/currency_assets.h"
#include "game/ground/events/event_manager.h"
#include "game/ground/object_config.h"
#include "game/ground/player_config.h"
#include "game/ground/sound_player.h"
#include "game/toolkit/animator.h"
#include "game/upgrades/shop_items.h"
#include "game/upgrades/upgrade_stats.h"
#include "game/upgrades/upgrade_tables.h"

namespace game::testing {

UpgradesFixture::UpgradesFixture() {
  // An unset VL_FIXTURES falls back to a relative path, which resolves against the working
  // directory of the test run.
  const char* fixtures = std::getenv("VL_FIXTURES");
  vl::AssetDatabase::Global().SetRoot(std::filesystem::path(fixtures ? fixtures : "tests/fixtures") /
                                      "upgrades");
  vl::ConfigStore::Global().Clear();
  vl::TemplateCache::Global().Clear();
  // Must follow the Clear above, which empties the same store.
  ObjectConfig::InstallInto(vl::ConfigStore::Global());
  CurrencyAssets::Clear();
  ResetUpgradeTablesCheckForTests();
  ResetUpgradeStats();
  SoundPlayer::ResetCountsForTests();
}

UpgradesFixture::~UpgradesFixture() {
  // The handlers capture this fixture, so they are dropped before its scenes and members go.
  bus_.Dispose();
  engine.scenes().UnloadAll();
  CurrencyAssets::Clear();
  vl::ConfigStore::Global().Clear();
  vl::TemplateCache::Global().Clear();
}

Currency& UpgradesFixture::coins() { return CurrencyAssets::Get("Coins"); }
PlayerConfig& UpgradesFixture::config() { return vl::ConfigStore::Global().Load<PlayerConfig>(); }
ShopConfig& UpgradesFixture::shop() { return vl::ConfigStore::Global().Load<ShopConfig>(); }

std::vector<Tooth*> UpgradesFixture::MakeTeeth(int count) {
  std::vector<Tooth*> teeth;
  scene().BeginConstruction();
  vl::GameObject& shovel = scene().CreateGameObject("Teeth");
  for (int i = 0; i < count; ++i) {
    vl::GameObject& t = scene().CreateGameObject("Tooth" + std::to_string(i), &shovel.transform());
    auto& tooth = t.AddComponent<Tooth>();
    // Assigned before EndConstruction, so a tooth has its animator once construction closes.
    tooth._animator = &t.AddComponent<Animator>();
    teeth.push_back(&tooth);
  }
  scene().EndConstruction();
  return teeth;
}

void UpgradesFixture::RecordBus(const std::vector<std::string>& names) {
  // The name is captured by value because the caller's list may be gone when the event is raised.
  for (const std::string& name : names)
    EventManager::Add(name, Callback<void()>([this, name] { busLog.push_back(name); })).AddTo(bus_);
}

}  // namespace game::testing
