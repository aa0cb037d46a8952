/*
 * Builds the world that the zone tests run in and hands back its wired pieces. The constructor
 * points the assets at the zone fixtures and resets state shared between tests; the destructor
 * unloads the scenes before it withdraws the services. Plots, stack zones and buildings are
 * created inside construction brackets, with their references to each other set before the bracket
 * closes. A building takes an existing plot and gets a stack zone of its own. Wins and stored
 * purchases go into the prefs before the plot that should see them.
 */
#include "zones_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/assets/asset_database.h"
#include "engine/core/game_object.h"
#include "game/digging/collectable_sand_stack.h"
#include "game/economy/coins_spent.h"
#include "game/economy/currency.h"
#include "game/economy/currency_assets.h"
#include "game/ground/player_config.h"
#include "game/ground/player_stats.h"
#include "game/toolkit/prefs.h"
#include "game/zones/collectable_sand_stacks_manager.h"
#include "game/zones/zone_locker.h"
#include "game/zones/zone_saler.h"
#include "game/zones/zone_sand_cleaner_handler.h"
#include "game/zones/zone_sand_generator_handler.h"
#include "game/zones/zone_stats.h"
#include "game/zones/zone_upgrade.h"

namespace game::testing {

std::vector<ZoneUpgradeValue> Track(const std::vector<std::pair<float, int>>& levels) {
  std::vector<ZoneUpgradeValue> values;
  for (const auto& [count, price] : levels) {
    ZoneUpgradeValue v;
    v.count = count;
    v.price = price;
    values.push_back(v);
  }
  return values;
}

// VL_FIXTURES names the fixtures folder; when it is unset, the path is relative to the working
// directory, so the tests then have to start from the one that contains tests/fixtures.
ZonesFixture::ZonesFixture() {
  const char* fixtures = std::getenv("VL_FIXTURES");
  vl::AssetDatabase::Global().SetRoot(std::filesystem::path(fixtures ? fixtures : "tests/fixtures") /
                                      "zones");
  CurrencyAssets::Clear();
  auto manual = std::make_unique<vl::ManualWallClock>();
  // Taken before the move: the engine owns the clock from then on, and this pointer only lets
  // tests reach it.
  clock = manual.get();
  engine.SetWallClock(std::move(manual));
  PublisherServices::SetInstance(&publisher);
  ZoneStats::Get().Reset();
  ResetCoinsSpent();
}

ZonesFixture::~ZonesFixture() {
  // The scenes go first, while the publisher is still installed for components being torn down. It
  // is a member and dies after this body, so the global pointer must be cleared here.
  engine.scenes().UnloadAll();
  PublisherServices::SetInstance(nullptr);
  CurrencyAssets::Clear();
}

Currency& ZonesFixture::coins() { return CurrencyAssets::Get("Coins"); }

void ZonesFixture::SetWins(int wins) { Prefs().SetInt(PlayerStats::kWinsKey, wins); }

LoadBox ZonesFixture::MakeVehicle(int capacity, int filled) {
  config().Lifting.MaxCapacity = capacity;
  LoadBox box = MakeLoadBox(10, 10, 3);
  MakeShovel(box);
  Step();
  FillBox(box, filled);
  return box;
}

// Locker and saler share one object and point at each other, with the looks and the bubble as its
// children. No frame is stepped here, so a caller that needs the stored purchase taken back steps
// once itself, as BoughtPlot does.
Plot ZonesFixture::MakePlot(const char* id, int price, int unlockValue) {
  Plot plot;
  scene().BeginConstruction();
  vl::GameObject& object = scene().CreateGameObject(std::string("Plot") + id, &level->transform());
  plot.locker = &object.AddComponent<ZoneLocker>();
  plot.saler = &object.AddComponent<ZoneSaler>();
  plot.placeholder = &scene().CreateGameObject("Placeholder", &object.transform());
  plot.shadow = &scene().CreateGameObject("Shadow", &object.transform());
  plot.building = &scene().CreateGameObject("Building", &object.transform());
  plot.bubble = &scene().CreateGameObject("Bubble", &object.transform()).AddComponent<GuiZonePriceBubble>();
  plot.locker->lockerId = id;
  plot.locker->unlockValue = unlockValue;
  plot.locker->zoneSaler = plot.saler;
  plot.locker->notBuildedBuildingTrans = plot.placeholder;
  plot.locker->shadowBuildingTrans = plot.shadow;
  plot.locker->visualBuildingTrans = plot.building;
  plot.saler->zoneLocker = plot.locker;
  plot.saler->priceBubble = plot.bubble;
  plot.saler->salePrice = price;
  scene().EndConstruction();
  return plot;
}

Plot ZonesFixture::BoughtPlot(const char* id) {
  // The key is the one the locker derives from its id, Old_key for Old, and is written before the
  // saler's first frame.
  Prefs().SetInt(std::string(id) + "_key", 1);
  Plot plot = MakePlot(id);
  Step();  // the saler's first frame takes the stored purchase back
  return plot;
}

Stacks ZonesFixture::MakeStacks(const char* name, ZoneLocker* plot) {
  Stacks stacks;
  scene().BeginConstruction();
  vl::GameObject& object = scene().CreateGameObject(name, &level->transform());
  for (const char* pile : {"PileLeft", "PileRight"})
    stacks.piles.push_back(
        &scene().CreateGameObject(pile, &object.transform()).AddComponent<CollectableSandStack>());
  stacks.zone = &object.AddComponent<CollectableSandStacksManager>();
  for (CollectableSandStack* pile : stacks.piles) stacks.zone->insideSandStacks.emplace_back(pile);
  stacks.zone->checkZoneLocker = plot;
  scene().EndConstruction();
  return stacks;
}

ZoneSandGeneratorHandler& ZonesFixture::MakeGenerator(Plot& plot, std::vector<ZoneUpgradeValue> speed,
                                                      std::vector<ZoneUpgradeValue> capacity) {
  // Each building overwrites lastStacks, so a test with two of them has to copy it in between.
  lastStacks = MakeStacks("GeneratorStacks", plot.locker);
  scene().BeginConstruction();
  auto& generator =
      scene().CreateGameObject("Generator", &level->transform()).AddComponent<ZoneSandGeneratorHandler>();
  generator.zoneLocker = plot.locker;
  generator.zoneSaler = plot.saler;
  generator.sandStacksManager = lastStacks.zone;
  generator.initCapacity = 10;
  // An empty table means the default track, so a building without levels cannot be asked for this
  // way.
  generator.speedUpgrades.upgradeValues = speed.empty() ? Track({{2, 100}, {4, 200}, {6, 400}}) : speed;
  generator.capacityUpgrades.upgradeValues = capacity.empty() ? Track({{30, 150}, {60, 300}}) : capacity;
  scene().EndConstruction();
  // Both stages are called by hand, in this order, once the wiring above is complete.
  generator.AwakeAsync();
  generator.StartAsync();
  return generator;
}

ZoneSandCleanerHandler& ZonesFixture::MakeCleaner(Plot& plot, std::vector<ZoneUpgradeValue> capacity,
                                                  std::vector<ZoneUpgradeValue> efficiency) {
  lastStacks = MakeStacks("CleanerStacks", plot.locker);
  scene().BeginConstruction();
  auto& cleaner =
      scene().CreateGameObject("Cleaner", &level->transform()).AddComponent<ZoneSandCleanerHandler>();
  cleaner.zoneLocker = plot.locker;
  cleaner.zoneSaler = plot.saler;
  cleaner.sandStacksManager = lastStacks.zone;
  cleaner.capacityUpgrades.upgradeValues = capacity.empty() ? Track({{100, 300}, {200, 600}}) : capacity;
  cleaner.efficiencyUpgrades.upgradeValues =
      efficiency.empty() ? Track({{0, 200}, {0.25f, 400}}) : efficiency;
  scene().EndConstruction();
  cleaner.AwakeAsync();
  cleaner.StartAsync();
  return cleaner;
}

// Removes the whole object, not just the component: given a plot's locker, the saler goes too.
void ZonesFixture::Destroy(vl::Component& component) { scene().Destroy(component.gameObject()); }

}  // namespace game::testing
