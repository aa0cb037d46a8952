/*
 * Resets the process-wide configurations, templates, currencies, sound counts, tracked variables
 * and quests, then builds a level with its vehicle over an in-memory store and a hand-moved clock.
 * The services go into the engine before the scene is made, and the fixture itself serves as the
 * current level's contents.
 */
#include "meta_fixture.h"

#include "engine/assets/asset_database.h"
#include "engine/assets/config_store.h"
#include "engine/assets/template_cache.h"
#include "engine/core/game_object.h"
#include "engine/physics/physics_system.h"
#include "engine/tween/tween_system.h"
#include "game/digging/vehicle/player.h"
#include "game/economy/currency.h"
#include "game/economy/currency_assets.h"
#include "game/ground/object_config.h"
#include "game/ground/sound_player.h"
#include "game/meta/quest_manager.h"
#include "game/services/variable_tracker.h"

namespace game::testing {

MetaFixture::MetaFixture() : store(vl::PreferencesStore::OpenInMemory()) {
  vl::AssetDatabase::Global().SetRoot(vl::AssetDatabase::DefaultRoot());  // the shipped data (CTest sets it)
  vl::ConfigStore::Global().Clear();
  vl::TemplateCache::Global().Clear();
  CurrencyAssets::Clear();
  ObjectConfig::InstallInto(vl::ConfigStore::Global());
  SoundPlayer::ResetCountsForTests();
  VariableTracker::ResetForTests();
  QuestManager::ResetForTests();
  // The engine gets a raw pointer; `store` is declared before `engine`, so it is destroyed after
  // it.
  engine.Provide<vl::PreferencesStore>(store.get());
  auto manual = std::make_unique<vl::ManualWallClock>();
  // Taken before the move below, which leaves `manual` null.
  clock = manual.get();
  engine.SetWallClock(std::move(manual));
  engine.Provide<ILevelContents>(this);
  engine.scenes().CreateScene("Game");
  vl::PhysicsSystem::Of(scene());
  vl::TweenSystem::Of(scene());
  scene().BeginConstruction();
  level = &scene().CreateGameObject("Level");
  handler = &level->AddComponent<LevelHandler>();
  vl::GameObject& vehicle = scene().CreateGameObject("Player", &level->transform());
  vehicle.SetTag("Player");
  player = &vehicle.AddComponent<Player>();
  stats = &vehicle.AddComponent<PlayerInfoStats>();
  player->InfoStats = stats;
  scene().EndConstruction();
  coins = &CurrencyAssets::Get("Coins");
}

MetaFixture::~MetaFixture() {
  // The engine member outlives this body, so it must let go of the fixture first.
  engine.Provide<ILevelContents>(nullptr);
  QuestManager::ResetForTests();
  VariableTracker::ResetForTests();
}

// A null parent means the level root.
vl::GameObject& MetaFixture::Make(const std::string& name, vl::GameObject* parent) {
  return scene().CreateGameObject(name, &(parent ? parent : level)->transform());
}

int MetaFixture::Coins() const { return coins->Count(); }

}  // namespace game::testing
