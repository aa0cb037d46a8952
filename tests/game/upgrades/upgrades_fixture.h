#pragma once
// The vehicle scene of VehicleFixture over the fixture data of tests/fixtures/upgrades: a PlayerConfig with
// round numbers (dig power 10; teeth count from 3 by 1, power 2 a level; teeth size power 1; teeth speed
// power 5; speed 6 + 0.5 a level; width 1 + 0.2; spawn points 2 x 1.5^level; lifting 40 + 8), a ShopConfig
// with the items Speed (50, 80, 120 coins, raising "Upgrade_Speed"), Teeth (10 to 50, "Upgrade_TeethCount")
// and Empty (no products), and the Coins currency.
#include <string>
#include <vector>

#include "../digging/vehicle/vehicle_fixture.h"
#include "game/ground/events/dispose.h"

namespace game {
class Currency;
class Tooth;
struct PlayerConfig;
struct ShopConfig;
}  // namespace game

namespace game::testing {

class UpgradesFixture : public VehicleFixture {
 protected:
  UpgradesFixture();
  ~UpgradesFixture() override;

  Currency& coins();
  // The configuration assets, writable: a test may break a table.
  PlayerConfig& config();
  ShopConfig& shop();
  // `count` teeth under one shovel object, each a Tooth with an animator.
  std::vector<Tooth*> MakeTeeth(int count);
  // Records every raise of the named bus events (no argument) into busLog.
  void RecordBus(const std::vector<std::string>& names);

  std::vector<std::string> busLog;

 private:
  EventDisposal bus_;
};

}  // namespace game::testing
