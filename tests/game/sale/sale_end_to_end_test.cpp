// The shipped sale zone template in a small fixture level: a vehicle with a known load drives onto the pad
// and the coins it gets are the sum of its units' values, each unit once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/assets/config_store.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/template_cache.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/storage/preferences_store.h"
#include "engine/time/frame_loop.h"
#include "engine/tween/tween_system.h"
#include "game/digging/mesh_particle_dummy.h"
#include "game/digging/player_shovel.h"
#include "game/digging/player_shovel_resources_storage.h"
#include "game/digging/resource_manager.h"
#include "game/digging/resource_pools.h"
#include "game/digging/resource_transporter.h"
#include "game/digging/resources_options.h"
#include "game/digging/vehicle/player.h"
#include "game/digging/vehicle/player_logic.h"
#include "game/economy/currency.h"
#include "game/economy/currency_assets.h"
#include "game/ground/async_mono.h"
#include "game/ground/events/event_manager.h"
#include "game/ground/object_config.h"
#include "game/sale/income_view.h"
#include "game/sale/pending_income.h"
#include "game/sale/resource_sale_handle.h"
#include "game/sale/sale_stats.h"
#include "game/sale/sale_views.h"
#include "game/services/variable_tracker.h"
#include "support/fixture_paths.h"

namespace game::testing {
namespace {

using vl::testing::FixturesRoot;
using vl::testing::ReadFile;
using vl::testing::ShippedData;

// Instantiates the shipped sale templates against fixture configurations and checks their wiring,
// a complete drive-in sale, and a level rebuilt in the middle of a run. The constructor resets the
// process-wide caches and registries, loads the shipped template texts by hand and creates an
// empty scene; the destructor undoes this for the next test. Levels are brought up by Instantiate,
// then RunStages, then a few frames, and the vehicle is loaded after that. Prices are read from
// the resource table, so the expected coins follow the data instead of being written down here.
class SaleEndToEnd : public ::testing::Test {
 protected:
  // The asset root points at the fixtures, so the shipped templates are named here and put into
  // the cache from their own folder.
  static constexpr const char* kShipped[] = {
      "Templates/Resources/MeshParticles.json",    "Templates/Resources/MeshParticleDummy.json",
      "Templates/Resources/ResourcePools.json",    "Templates/Resources/Params.json",
      "Templates/Resources/ResourcesOptions.json", "Templates/Economy/SaleZone.json"};

  SaleEndToEnd() : store(vl::PreferencesStore::OpenInMemory()) {
    // Configurations and the currency come from the fixture; the templates are the shipped files.
    vl::AssetDatabase::Global().SetRoot(FixturesRoot() / "sale");
    // These stores are global to the process, so entries left by another test would be used in
    // place of this fixture's.
    vl::ConfigStore::Global().Clear();
    vl::TemplateCache::Global().Clear();
    CurrencyAssets::Clear();
    // Has to follow the Clear of the configuration store, which it fills.
    ObjectConfig::InstallInto(vl::ConfigStore::Global());
    for (const char* path : kShipped) {
      const std::string text = ReadFile(ShippedData() / path);
      // An ASSERT cannot be used in a constructor because it returns from the function, so a
      // missing file is reported here and the test body still runs.
      EXPECT_FALSE(text.empty()) << "shipped " << path;
      vl::TemplateCache::Global().Add(path, text);
    }
    ResourceManager::Clear();
    ResetSaleStats();
    VariableTracker::ResetForTests();
    engine.Provide<vl::PreferencesStore>(store.get());
    engine.scenes().CreateScene("Game");
    vl::PhysicsSystem::Of(scene());
    vl::TweenSystem::Of(scene());
  }
  // Listeners go first because they capture this fixture, and unloading may still send events. The
  // scene goes before the currency assets, since its components hold plain pointers to them. The
  // default root is put back last for whichever test runs next.
  ~SaleEndToEnd() override {
    bus_.Dispose();
    engine.scenes().UnloadAll();
    ResourceManager::Clear();
    vl::TemplateCache::Global().Clear();
    vl::ConfigStore::Global().Clear();
    CurrencyAssets::Clear();
    vl::AssetDatabase::Global().SetRoot(vl::AssetDatabase::DefaultRoot());
  }
  vl::Scene& scene() { return *engine.activeScene(); }
  // A frame is 0.02 s, so 50 frames make a second of simulated time.
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) loop.Tick(0.02);
  }
  // The staged start the level generator runs on a new level.
  void RunStages() {
    std::vector<AsyncMono*> staged;
    scene().FindObjectsOfType(staged);
    // Three separate passes, so that a stage is finished for all components before the next stage
    // begins for any of them; one loop calling all three would let a component start before
    // another has woken.
    for (AsyncMono* s : staged) s->AwakeAsync();
    for (AsyncMono* s : staged) s->StartAsync();
    for (AsyncMono* s : staged) s->LateStartAsync();
  }
  void Record(const char* name) {
    // The callback keeps the pointer and not a copy of the text, so name must outlive the
    // subscription; the callers pass string literals.
    EventManager::Add(name, Callback<void()>([this, name] { ++bus[name]; })).AddTo(bus_);
  }

  // The engine is lent this store as a raw pointer, so the store is declared first and thereby
  // destroyed after the engine and the loop.
  std::unique_ptr<vl::PreferencesStore> store;
  vl::Engine engine;
  vl::FrameLoop loop{engine};
  std::map<std::string, int> bus;

 private:
  EventDisposal bus_;
};

TEST_F(SaleEndToEnd, TheShippedTemplateIsWiredAndLoadsWithoutErrors) {
  // Created before the template is instantiated, so an unknown type or an unresolved reference
  // reported on loading fails the test.
  vl::LogCapture log;
  vl::GameObject* zoneObject = vl::Instantiate(vl::TemplateRef{"Templates/Economy/SaleZone.json"}, scene());
  ASSERT_NE(zoneObject, nullptr);
  for (const vl::LogEntry& e : log.Entries()) EXPECT_NE(e.level, vl::LogLevel::Error) << e.text;

  auto* zone = zoneObject->GetComponent<ResourceSaleHandle>();
  ASSERT_NE(zone, nullptr);
  EXPECT_EQ(ResourceSaleHandle::Instance, zone);
  const vl::Collider* trigger = zoneObject->GetComponent<vl::Collider>();
  ASSERT_NE(trigger, nullptr);
  EXPECT_TRUE(trigger->isTrigger);
  EXPECT_EQ(zone->_moveTarget.Get(), scene().Find("SaleZone/Booth/SalePoint"));
  // Compares addresses: zone and view must share the one asset whose count the tests read, not
  // hold an equal copy.
  EXPECT_EQ(zone->_currency, &CurrencyAssets::Get("Coins"));
  EXPECT_GE(zone->_groupSize, 1);
  EXPECT_GT(zone->_duration, 0.0f);

  IncomeView* view = IncomeView::Instance;
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(&view->gameObject(), scene().Find("SaleZone/Hud/Income"));
  EXPECT_EQ(view->_currency, &CurrencyAssets::Get("Coins"));
  EXPECT_NE(view->_root.Get(), nullptr);
  EXPECT_NE(view->_counter.Get(), nullptr);
  EXPECT_FALSE(view->IsShown()) << "the badge waits for a sale";
  const auto* presenter = zoneObject->GetComponent<ResourceSaleZonePresenter>();
  ASSERT_NE(presenter, nullptr);
  EXPECT_NE(presenter->_groupPriceView.Get(), nullptr);
}

// The entry comes from moving the vehicle through the pad's trigger and not from a direct
// PlayerEntered call, so the collider, the events and the selling are tested together.
TEST_F(SaleEndToEnd, AVehicleDrivenOntoTheZoneGetsTheSumOfItsUnitsValues) {
  vl::GameObject* level = vl::Instantiate(vl::TemplateRef{"Levels/SaleYard.json"}, scene());
  ASSERT_NE(level, nullptr);
  RunStages();
  Step();  // pools prewarm, the load box unlocks its cells
  Record("Player_Start_Sale");
  Record("Player_End_Sale");

  Player* player = PlayerLogic::Instance ? PlayerLogic::Instance->player() : nullptr;
  ASSERT_NE(player, nullptr);
  PlayerShovelResourcesStorage* storage = player->Shovel->playerShovelResourcesStorage.Get();
  ResourceTransporter* transporter = storage->transporter.Get();
  MeshParticleDummyPool* pool = MeshParticleDummyPool::Instance;
  ASSERT_NE(pool, nullptr);
  const ResourcesOptions* table = ResourcesOptions::Instance;
  ASSERT_NE(table, nullptr);

  // A known load: three kinds, 28 units.
  const std::vector<std::pair<ResourceType, int>> load = {
      {ResourceType::YELLOW, 12}, {ResourceType::PINK_2, 9}, {ResourceType::BLUE_3, 7}};
  int expected = 0;
  int units = 0;
  for (const auto& [type, count] : load) {
    // The row supplies the price, so with prices a, b and c the expected sum is 12a + 9b + 7c.
    const ResourceInfo* row = table->GetResourceInfoByType(type);
    ASSERT_NE(row, nullptr);
    for (int i = 0; i < count; ++i) {
      MeshParticleDummy* unit = pool->GetObject();
      ASSERT_NE(unit, nullptr);
      unit->SetupByType(type);
      ASSERT_TRUE(transporter->SendResourceDummyToStorage(*unit, {}, true));
      expected += row->coinsCount;
      ++units;
    }
  }
  // No frame has run since the units were sent, so this also shows that they were stored at once
  // and did not fly in.
  ASSERT_EQ(storage->GetFilledCellsCount(), units);
  Currency& coins = CurrencyAssets::Get("Coins");
  // The balance must start at 0 because the checks below compare it with the load's value
  // directly.
  ASSERT_EQ(coins.Count(), 0);

  // Drive onto the pad at 10 m/s and stop in the middle of it. The pad's glow, wired to the sale's bus
  // events in the template, is on while it sells and off once the run ends.
  const vl::GameObject* glow = scene().Find("SaleYard/SaleZone/Glow");
  ASSERT_NE(glow, nullptr);
  EXPECT_FALSE(glow->activeSelf());
  vl::Transform& vehicle = player->transform();
  while (vehicle.position().x < 20.0f) {
    vehicle.SetPosition(vehicle.position() + glm::vec3(0.2f, 0.0f, 0.0f));
    Step();
  }
  // The run may already have started while the vehicle was rolling to the middle, so the glow is
  // sampled once before the loop as well.
  bool litWhileSelling = glow->activeSelf();
  // The limit of 500 frames, 10 seconds, turns a run that never ends into a failed check instead
  // of a hanging test.
  for (int i = 0; i < 500 && bus["Player_End_Sale"] == 0; ++i) {
    litWhileSelling = litWhileSelling || glow->activeSelf();
    Step();
  }
  EXPECT_EQ(bus["Player_Start_Sale"], 1);
  EXPECT_EQ(bus["Player_End_Sale"], 1);
  EXPECT_TRUE(litWhileSelling);
  EXPECT_FALSE(glow->activeSelf());
  // The run's end alone proves little; the box must be empty and the full value credited by then,
  // before the vehicle leaves.
  EXPECT_EQ(storage->GetFilledCellsCount(), 0);
  EXPECT_EQ(coins.Count(), expected);

  // Drive off; the last flights land on the booth.
  while (vehicle.position().x > 0.0f) {
    vehicle.SetPosition(vehicle.position() - glm::vec3(0.2f, 0.0f, 0.0f));
    Step();
  }
  // Another 6 seconds for units still in flight. The balance is compared again afterwards, because
  // a landing or the exit must not pay a second time.
  for (int i = 0; i < 300; ++i) Step();
  EXPECT_TRUE(transporter->GetIsMeshParticlesTransportEnabled());
  EXPECT_EQ(coins.Count(), expected) << "each unit paid once";
  EXPECT_EQ(PendingIncome::Count(), 0);
  EXPECT_TRUE(pool->InPlay().empty()) << "every sold unit is back in the pool";
  EXPECT_FALSE(IncomeView::Instance->IsShown());
  const SaleStats stats = CollectSaleStats();
  EXPECT_EQ(stats.coins, expected);
  EXPECT_EQ(stats.soldUnits, units);
  EXPECT_EQ(stats.salesRuns, 1);
}

TEST_F(SaleEndToEnd, ALevelRebuiltMidRunHandsItsIncomeToTheNewLevelsView) {
  vl::GameObject* level = vl::Instantiate(vl::TemplateRef{"Levels/SaleYard.json"}, scene());
  ASSERT_NE(level, nullptr);
  RunStages();
  Step();
  Player* player = PlayerLogic::Instance->player();
  ResourceTransporter* transporter = player->Shovel->playerShovelResourcesStorage->transporter.Get();
  // Taken as a plain number now, because the level that this table row came with is destroyed
  // before the price is used.
  const int price = ResourcesOptions::Instance->GetResourceInfoByType(ResourceType::PINK_2)->coinsCount;
  for (int i = 0; i < 25; ++i) {
    MeshParticleDummy* unit = MeshParticleDummyPool::Instance->GetObject();
    unit->SetupByType(ResourceType::PINK_2);
    ASSERT_TRUE(transporter->SendResourceDummyToStorage(*unit, {}, true));
  }
  // Sells the first group immediately, without a frame, so the count read next is final for the
  // old level.
  ResourceSaleHandle::Instance->PlayerEntered();
  // Read from the statistics rather than assumed, which keeps the test valid whatever group size
  // the shipped zone has. If 10 units were sold, the balance must end at 10 times the price.
  const int64_t sold = CollectSaleStats().soldUnits;
  ASSERT_GT(sold, 0);

  // A restart: the old level goes and the new one is built in the same frame.
  vl::LogCapture log;
  scene().Destroy(*level);
  // Built before another frame runs, so the going level and the new one overlap, and the shared
  // Instance pointers must end up at the new level's objects.
  vl::GameObject* rebuilt = vl::Instantiate(vl::TemplateRef{"Levels/SaleYard.json"}, scene());
  ASSERT_NE(rebuilt, nullptr);
  RunStages();
  Step(3);
  for (const vl::LogEntry& e : log.Entries()) EXPECT_NE(e.level, vl::LogLevel::Error) << e.text;
  ASSERT_NE(IncomeView::Instance, nullptr);
  // The root tells the two levels apart; a view left over from the old level would have a
  // different one.
  EXPECT_EQ(&IncomeView::Instance->gameObject().transform().root(), &rebuilt->transform());
  EXPECT_EQ(CurrencyAssets::Get("Coins").Count(), sold * price);
  // Together with the balance above this shows that the income of the broken run was neither left
  // waiting nor credited twice.
  EXPECT_EQ(PendingIncome::Count(), 0);
}

}  // namespace
}  // namespace game::testing
