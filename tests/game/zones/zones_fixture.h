#pragma once
// Zones over the shovel fixture's level and vehicle: a wall clock that moves only when told, the fixture
// coins (tests/fixtures/zones), plots with their three looks and price bubble, and the two idle buildings
// with a stack zone of two piles each, started the way the level generator starts them.
#include <memory>
#include <vector>

#include "../digging/shovel_fixture.h"
#include "engine/time/wall_clock.h"
#include "game/services/recording_publisher_services.h"

namespace game {
class CollectableSandStack;
class CollectableSandStacksManager;
class Currency;
class GuiZonePriceBubble;
class ZoneLocker;
class ZoneSaler;
class ZoneSandCleanerHandler;
class ZoneSandGeneratorHandler;
struct ZoneUpgradeValue;
}  // namespace game

namespace game::testing {

struct Plot {
  ZoneLocker* locker = nullptr;
  ZoneSaler* saler = nullptr;
  vl::GameObject* placeholder = nullptr;  // locked look
  vl::GameObject* shadow = nullptr;       // offered look
  vl::GameObject* building = nullptr;     // bought look
  GuiZonePriceBubble* bubble = nullptr;
};

struct Stacks {
  CollectableSandStacksManager* zone = nullptr;
  std::vector<CollectableSandStack*> piles;
};

// Track levels from counts and prices: {{2, 100}, {4, 200}} is two levels.
std::vector<ZoneUpgradeValue> Track(const std::vector<std::pair<float, int>>& levels);

class ZonesFixture : public ShovelFixture {
 protected:
  ZonesFixture();
  ~ZonesFixture() override;

  Currency& coins();
  void SetWins(int wins);
  // A vehicle with a load box of `capacity` usable cells, `filled` of them taken.
  LoadBox MakeVehicle(int capacity = 200, int filled = 0);
  Plot MakePlot(const char* id, int price = 500, int unlockValue = 1);
  Stacks MakeStacks(const char* name, ZoneLocker* plot);
  // A generator on `plot` (bought or not as the plot is), through its staged start. Tables default to a
  // speed of 2 units a minute (30 s) and a capacity of 10 + 30.
  ZoneSandGeneratorHandler& MakeGenerator(Plot& plot, std::vector<ZoneUpgradeValue> speed = {},
                                          std::vector<ZoneUpgradeValue> capacity = {});
  // A cleaner with T = 480, N = 10 and a capacity track starting at 100 (C = A = 100) unless given.
  ZoneSandCleanerHandler& MakeCleaner(Plot& plot, std::vector<ZoneUpgradeValue> capacity = {},
                                      std::vector<ZoneUpgradeValue> efficiency = {});
  // A plot bought with its own key, for buildings that should start bought.
  Plot BoughtPlot(const char* id);
  void Destroy(vl::Component& component);  // its object, at the end of a frame
  void Seconds(double s) { Step(static_cast<int>(s / 0.02 + 0.5)); }

  vl::ManualWallClock* clock = nullptr;
  RecordingPublisherServices publisher;
  Stacks lastStacks;
};

}  // namespace game::testing
