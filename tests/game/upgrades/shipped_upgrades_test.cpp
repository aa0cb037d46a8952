// The shipped vehicle and shop data fit together: every product of the shop raises the event of exactly one
// upgrade behaviour of the vehicle template, with as many products as that behaviour has levels, and the
// template's behaviours reach the parts they change (the shovel and the cut widen together, spawn points and
// teeth open, the load box grows).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/assets/config_store.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/template_cache.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "game/digging/player_shovel_resources_storage.h"
#include "game/digging/target_resource_spawner.h"
#include "game/digging/tooth.h"
#include "game/digging/vehicle/player.h"
#include "game/digging/vehicle/player_controller.h"
#include "game/economy/rewards.h"
#include "game/ground/object_config.h"
#include "game/ground/player_config.h"
#include "game/upgrades/shop_items.h"
#include "game/upgrades/shovel_teeth_upgrades.h"
#include "game/upgrades/upgrade_tables.h"
#include "game/upgrades/vehicle_upgrades.h"
#include "upgrades_fixture.h"

namespace game::testing {
namespace {

// Runs the upgrade fixture on the shipped data. The tests make a vehicle from the shipped
// template, then either match its behaviours against the shop configuration or compare a fresh
// vehicle with an upgraded one.
class ShippedUpgrades : public UpgradesFixture {
 protected:
  ShippedUpgrades() {
    vl::AssetDatabase::Global().SetRoot(
        vl::AssetDatabase::DefaultRoot());  // the shipped data (CTest sets it)
    vl::ConfigStore::Global().Clear();
    vl::TemplateCache::Global().Clear();
    // Has to follow the Clear above, which would otherwise wipe what is installed here.
    ObjectConfig::InstallInto(vl::ConfigStore::Global());
  }
  vl::GameObject& MakeShippedVehicle() {
    vl::GameObject* vehicle = vl::Instantiate(vl::TemplateRef{"Templates/Vehicle/Player.json"}, scene());
    EXPECT_NE(vehicle, nullptr);
    // The fixture's player is pointed at the newest vehicle, so a second call moves it off the
    // earlier one.
    player->Controller = vehicle->GetComponent<PlayerController>();
    return *vehicle;
  }
  // Counts direct children by their own active flag; a parent that is switched off does not change
  // the result.
  static int ActiveChildren(const vl::Transform& parent) {
    int active = 0;
    for (const vl::Transform* child : parent.children()) active += child->gameObject().activeSelf() ? 1 : 0;
    return active;
  }
};

TEST_F(ShippedUpgrades, EveryShopItemRaisesOneVehicleUpgradeWithALevelPerProduct) {
  vl::GameObject& vehicle = MakeShippedVehicle();
  std::vector<UpgradeBehavior*> behaviours;
  vehicle.GetComponents(behaviours);
  std::map<std::string, UpgradeBehavior*> byEvent;
  // Behaviours without an event name stay out of the map, since no product could raise them.
  // emplace refuses a key it already holds, so two behaviours listening to one event are reported.
  for (UpgradeBehavior* behaviour : behaviours)
    if (!behaviour->eventName.empty()) {
      EXPECT_TRUE(byEvent.emplace(behaviour->eventName, behaviour).second)
          << behaviour->eventName << " twice";
    }
  // Counts the unnamed behaviours too, so it can exceed the size of the map.
  EXPECT_EQ(behaviours.size(), 7u);
  int items = 0;
  for (const ShopItemsCategory& category : ObjectConfig::GetConfig<ShopConfig>().Categories)
    for (const UpgradableShopItem& item : category.Upgrades) {
      SCOPED_TRACE(item.Name);
      ++items;
      ASSERT_FALSE(item.Products.empty());
      std::string event;
      // Starts at 0 for each item, so the first product must cost something and prices are
      // compared only within one item.
      int previousPrice = 0;
      for (const Product& product : item.Products) {
        // The cast gives null for any other kind of reward, and the assertion then ends the test
        // before the name is read.
        const auto* reward = dynamic_cast<const CustomEventReward*>(product.Reward.get());
        ASSERT_NE(reward, nullptr);
        const std::string name(reward->_eventName.name());
        // The first product sets the event that the item's other products must repeat.
        if (event.empty()) event = name;
        EXPECT_EQ(name, event) << "one item, one upgrade";
        ASSERT_TRUE(product.Price);
        EXPECT_GT(product.Price->Count(), previousPrice) << "every step costs more";
        previousPrice = product.Price->Count();
      }
      // Checked before the lookup below, because operator[] would insert a null behaviour for an
      // unknown event and the next line would dereference it.
      ASSERT_EQ(byEvent.count(event), 1u) << event << " is heard by no upgrade";
      // An item with three products, for example, needs a behaviour whose _maxLevel is 3.
      EXPECT_EQ(byEvent[event]->_maxLevel, item.ProductCount());
    }
  EXPECT_EQ(items, 6);
  EXPECT_TRUE(ObjectConfig::GetConfig<ShopConfig>().FindProblems().empty());
  EXPECT_TRUE(FindBadUpgradeTables(ObjectConfig::GetConfig<PlayerConfig>()).empty());
}

TEST_F(ShippedUpgrades, TheVehicleTemplatesUpgradesReachTheirParts) {
  vl::GameObject& fresh = MakeShippedVehicle();
  RunStages();
  vl::Transform* spawner = fresh.transform().Find("Spawner");
  vl::Transform* teeth = fresh.transform().Find("Shovel/Center/Teeth");
  ASSERT_NE(spawner, nullptr);
  ASSERT_NE(teeth, nullptr);
  // These four are kept as plain numbers because the vehicle they come from is destroyed before
  // the comparison.
  const int pointsAtStart = ActiveChildren(*spawner);
  const int teethAtStart = ActiveChildren(*teeth);
  const float forceAtStart = fresh.GetComponent<PlayerController>()->digForce;
  const int boxAtStart = fresh.GetComponentInChildren<PlayerShovelResourcesStorage>()->MaxCapacity();
  EXPECT_EQ(pointsAtStart, 4);
  EXPECT_EQ(teethAtStart, 3);

  // The levels are stored before the second vehicle exists, so it comes up already upgraded; no
  // shop event is raised here.
  for (const char* key : {"upgrades.shovel.width", "upgrades.shovel.teeth.count",
                          "upgrades.shovel.teeth.size", "upgrades.liftingCapacity", "upgrades.player.speed"})
    store->SetInt(key, 2);
  // The step after Destroy lets the old vehicle go before its successor is made. `spawner` and
  // `teeth` must not be used from here on, which is why the checks below look the parts up again.
  scene().Destroy(fresh);
  Step();
  vl::GameObject& upgraded = MakeShippedVehicle();
  RunStages();
  // The width is animated, so reading the scales straight after the stages could catch them on the
  // way.
  Step(30);  // the width tweens
  const float centre = upgraded.transform().Find("Shovel/Center")->localScale().x;
  const float cut = upgraded.transform().Find("Cutting")->localScale().x;
  EXPECT_GT(centre, 1.2f) << "the shovel widens";
  EXPECT_FLOAT_EQ(cut, centre) << "and the cut with it";
  EXPECT_GT(ActiveChildren(*upgraded.transform().Find("Spawner")), pointsAtStart);
  EXPECT_GT(ActiveChildren(*upgraded.transform().Find("Shovel/Center/Teeth")), teethAtStart);
  EXPECT_GT(upgraded.GetComponent<PlayerController>()->digForce, forceAtStart);
  // Speed is measured against the configured default, not against the first vehicle as the other
  // values are.
  EXPECT_GT(upgraded.GetComponent<PlayerController>()->movementSpeed,
            ObjectConfig::GetConfig<PlayerConfig>().Speed.Levels.DefaultValue);
  EXPECT_GT(upgraded.GetComponentInChildren<PlayerShovelResourcesStorage>()->MaxCapacity(), boxAtStart);
}

}  // namespace
}  // namespace game::testing
