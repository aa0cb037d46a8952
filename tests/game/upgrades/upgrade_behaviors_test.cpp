// The vehicle's upgradable properties: the linear rules at a level, the bus events that raise a level, the
// dig force sum, and stored levels or tables that are out of range.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/alloc_counter.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/storage/preferences_store.h"
#include "game/digging/params.h"
#include "game/digging/player_shovel.h"
#include "game/digging/player_shovel_resources_storage.h"
#include "game/digging/tooth.h"
#include "game/digging/vehicle/player_controller.h"
#include "game/ground/event_senders.h"
#include "game/ground/events/event_manager.h"
#include "game/ground/player_config.h"
#include "game/toolkit/animator.h"
#include "game/upgrades/shovel_teeth_upgrades.h"
#include "game/upgrades/upgrade_tables.h"
#include "game/upgrades/vehicle_upgrades.h"
#include "upgrades_fixture.h"

namespace game::testing {
namespace {

// Counts its sends: an upgrade's scene action.
class CountingSender : public vl::Component, public IEventSender {
 public:
  void Send() override { ++sent; }
  int sent = 0;
};

// A vehicle carrying all seven behaviours the way the vehicle template does: 8 teeth, 7 spawn points, the
// shovel's centre and the cutting box widening with the width.
struct UpgradedVehicle {
  // The pointers are borrowed from the scene. After the body is destroyed they must not be
  // followed, so a test that destroys it reads just the store afterwards.
  PlayerController* controller = nullptr;
  PlayerSpeedUpgradeBehavior* speed = nullptr;
  LiftingUpgradeBehavior* lifting = nullptr;
  WidthUpgradeBehavior* width = nullptr;
  ShovelTeethCountUpgradeBehavior* teethCount = nullptr;
  ShovelTeethSizeUpgradeBehavior* teethSize = nullptr;
  ShovelTeethSpeedUpgradeBehavior* teethSpeed = nullptr;
  CuttingCapacityUpgradeBehavior* cutting = nullptr;
  std::vector<Tooth*> teeth;
  std::vector<vl::GameObject*> spawnPoints;
  WidthScaleWatcher* shovelCentre = nullptr;
  PlayerShovel* shovel = nullptr;
  PlayerShovelResourcesStorage* storage = nullptr;
};

class UpgradeBehaviors : public UpgradesFixture {
 protected:
  // Builds and wires the vehicle but leaves RunStages to the test. In between, a test can still
  // store levels, change the last level or remove parameters, and the stages then read the changed
  // state.
  UpgradedVehicle MakeUpgradedVehicle() {
    UpgradedVehicle v;
    v.controller = &MakeVehicle();
    v.teeth = MakeTeeth(8);
    scene().BeginConstruction();
    vl::GameObject& body = v.controller->gameObject();
    v.speed = &body.AddComponent<PlayerSpeedUpgradeBehavior>();
    v.speed->_player = v.controller;
    v.speed->eventName = "Upgrade_Speed";
    v.storage =
        &scene().CreateGameObject("Storage", &body.transform()).AddComponent<PlayerShovelResourcesStorage>();
    v.lifting = &body.AddComponent<LiftingUpgradeBehavior>();
    v.lifting->eventName = "Upgrade_Lifting";
    v.lifting->_storage = v.storage;
    // The centre carries both the scale watcher and the shovel, so one width level shows up as a
    // wider transform and as a higher particle limit.
    vl::GameObject& centre = scene().CreateGameObject("Centre", &body.transform());
    v.shovelCentre = &centre.AddComponent<WidthScaleWatcher>();
    v.shovel = &centre.AddComponent<PlayerShovel>();
    v.width = &body.AddComponent<WidthUpgradeBehavior>();
    v.width->eventName = "Upgrade_Width";
    v.width->_scaleWatchers.emplace_back(v.shovelCentre);
    v.width->_shovel = v.shovel;
    v.width->_tweenParams = std::make_unique<vl::TweenParameters>();
    v.width->_tweenParams->duration = 0.0f;  // at once, so the test reads the result without stepping
    // Seven points are what level 3 needs: 2 x 1.5^3 = 6.75 opens the seventh. Higher levels ask
    // for more than exist and have to stop there.
    for (int i = 0; i < 7; ++i) {
      vl::GameObject& point = scene().CreateGameObject("Point" + std::to_string(i), &body.transform());
      v.spawnPoints.push_back(&point);
      v.width->_spawnPoints.emplace_back(&point);
    }
    v.teethCount = &body.AddComponent<ShovelTeethCountUpgradeBehavior>();
    v.teethCount->eventName = "Upgrade_TeethCount";
    v.teethSize = &body.AddComponent<ShovelTeethSizeUpgradeBehavior>();
    v.teethSize->eventName = "Upgrade_TeethSize";
    v.teethSpeed = &body.AddComponent<ShovelTeethSpeedUpgradeBehavior>();
    v.teethSpeed->eventName = "Upgrade_TeethSpeed";
    v.cutting = &body.AddComponent<CuttingCapacityUpgradeBehavior>();
    v.cutting->_player = v.controller;
    v.cutting->eventName = "Upgrade_Cutting";
    for (Tooth* tooth : v.teeth) v.cutting->_teeth.emplace_back(tooth);
    // The dig force is summed from the levels of these three behaviours. They are the same objects
    // that listen for their own events, so a teeth purchase changes what the sum reads.
    v.cutting->_subUpgrades = {v.teethCount, v.teethSize, v.teethSpeed};
    scene().EndConstruction();
    return v;
  }

  // Writes the level unchecked, so a test can also place values below 0 or above the last level.
  // It has to be called before the stages that should read it.
  void Store(std::string_view key, int level) { store->SetInt(key, level); }
  // The fallback -100 is none of the levels these tests store or expect, so a missing key cannot
  // pass for a level, not even for the negative one.
  int Stored(std::string_view key) const { return store->GetInt(key, -100); }

  static int ActiveTeeth(const UpgradedVehicle& v) {
    int active = 0;
    // Counts by the object's own flag, so a tooth counts as shown even if a parent were hidden.
    for (const Tooth* tooth : v.teeth) active += tooth->gameObject().activeSelf() ? 1 : 0;
    return active;
  }
  static int ActivePoints(const UpgradedVehicle& v) {
    int active = 0;
    for (const vl::GameObject* point : v.spawnPoints) active += point->activeSelf() ? 1 : 0;
    return active;
  }
};

// ============================================== Linear rules ==============================================

struct LevelCase {
  int level;
  int activeTeeth;   // 3 + level, at most the 8 teeth
  int activePoints;  // 2 x 1.5^level points, rounded up by the strict comparison
};

class UpgradeLevels : public UpgradeBehaviors, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(UpgradeLevels, EveryPropertyFollowsItsTableAtTheStoredLevel) {
  const LevelCase& c = GetParam();
  // The cutting capacity key is left out on purpose of the sum below: the dig force depends on the
  // three teeth levels, and the behaviour's own level stays unset.
  for (const char* key :
       {"upgrades.player.speed", "upgrades.liftingCapacity", "upgrades.shovel.width",
        "upgrades.shovel.teeth.count", "upgrades.shovel.teeth.size", "upgrades.shovel.teeth.speed"})
    Store(key, c.level);
  UpgradedVehicle v = MakeUpgradedVehicle();
  RunStages();
  const float L = static_cast<float>(c.level);

  EXPECT_FLOAT_EQ(v.controller->movementSpeed, 6.0f + 0.5f * L);
  // The load box grows in whole cells: 40 at level 0, 64 at level 3, 88 at level 6.
  EXPECT_EQ(v.storage->MaxCapacity(), 40 + 8 * c.level);
  EXPECT_FLOAT_EQ(v.shovelCentre->transform().localScale().x, 1.0f + 0.2f * L);
  // A point opens while its index is below 2 x 1.5^level. At level 2 that is 4.5, so indices 0 to
  // 4 open and five points are active.
  EXPECT_EQ(ActivePoints(v), c.activePoints);
  // The increment is taken from the parameters rather than written as a number, so tuning them
  // does not break the test; the rule checked is that the limit rises evenly with the width level.
  EXPECT_EQ(v.shovel->UpgradedMaxMeshParticlesCount(),
            params->maxMeshParticlesInsideCount + c.level * params->maxMeshParticlesIncrementPerWidthLevel);
  // The visible teeth stop at 8 while the level goes on. Level 6 would ask for 3 + 6 = 9, and the
  // force below still counts the full level: 10 + 8 x 6 = 58.
  EXPECT_EQ(ActiveTeeth(v), c.activeTeeth);
  // Goes over the hidden teeth as well. Size and speed have to be set on them too, or a tooth
  // shown by a later count upgrade would appear with old values.
  for (const Tooth* tooth : v.teeth) {
    EXPECT_FLOAT_EQ(tooth->transform().localScale().x, 0.2f + 0.05f * L);
    EXPECT_FLOAT_EQ(tooth->_animator->GetFloat(Tooth::SpeedId), 1.0f + 0.5f * L);
  }
  // Every teeth property at the level: 10 + (2 + 1 + 5) x level.
  EXPECT_FLOAT_EQ(v.controller->digForce, 10.0f + 8.0f * L);
}

// Levels 1 to 3 show the rounding of the spawn points, and level 6 goes beyond both the 8 teeth
// and the 7 points.
INSTANTIATE_TEST_SUITE_P(UpgradeBehavior, UpgradeLevels,
                         ::testing::Values(LevelCase{0, 3, 2}, LevelCase{1, 4, 3}, LevelCase{2, 5, 5},
                                           LevelCase{3, 6, 7}, LevelCase{6, 8, 7}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

// ============================================== Bus events ================================================

struct EventCase {
  const char* eventName;
  const char* key;
  // A function and not a pointer, because the cases are created before a test has built its
  // vehicle; it picks the behaviour once the vehicle exists.
  std::function<UpgradeBehavior*(const UpgradedVehicle&)> behaviour;
};

class UpgradeEvents : public UpgradeBehaviors, public ::testing::WithParamInterface<EventCase> {};

TEST_P(UpgradeEvents, EachRaiseOfTheEventStoresOneLevelMoreAndSendsTheAction) {
  const EventCase& c = GetParam();
  UpgradedVehicle v = MakeUpgradedVehicle();
  scene().BeginConstruction();
  auto& action = scene().CreateGameObject("Action").AddComponent<CountingSender>();
  scene().EndConstruction();
  UpgradeBehavior* behaviour = c.behaviour(v);
  // Set before the stages, so the action is in place for the first raise of the event.
  behaviour->_upgradeAction = &action;
  RunStages();
  EXPECT_EQ(behaviour->PrefsKey(), c.key);

  // Raised twice to show that the second level builds on the first: the store goes from no entry
  // to 1 and then 2, with one action sent for each.
  EventManager::Invoke(c.eventName);
  EventManager::Invoke(c.eventName);
  EXPECT_EQ(Stored(c.key), 2);
  EXPECT_EQ(behaviour->Level(), 2);
  EXPECT_EQ(action.sent, 2);

  // The behaviours sit on the vehicle's body, so this takes the whole vehicle along. From here on
  // the behaviour pointer must not be used.
  scene().Destroy(behaviour->gameObject());
  // Lets the destruction take effect before the event is raised again. The store keeps its 2,
  // since a listener still on the bus would make it 3.
  Step();
  EventManager::Invoke(c.eventName);
  EXPECT_EQ(Stored(c.key), 2) << "a destroyed behaviour no longer listens";
}

INSTANTIATE_TEST_SUITE_P(UpgradeBehavior, UpgradeEvents,
                         ::testing::Values(EventCase{"Upgrade_Speed", "upgrades.player.speed",
                                                     [](const UpgradedVehicle& v) { return v.speed; }},
                                           EventCase{"Upgrade_Lifting", "upgrades.liftingCapacity",
                                                     [](const UpgradedVehicle& v) { return v.lifting; }},
                                           EventCase{"Upgrade_Width", "upgrades.shovel.width",
                                                     [](const UpgradedVehicle& v) { return v.width; }},
                                           EventCase{"Upgrade_TeethCount", "upgrades.shovel.teeth.count",
                                                     [](const UpgradedVehicle& v) { return v.teethCount; }},
                                           EventCase{"Upgrade_TeethSize", "upgrades.shovel.teeth.size",
                                                     [](const UpgradedVehicle& v) { return v.teethSize; }},
                                           EventCase{"Upgrade_TeethSpeed", "upgrades.shovel.teeth.speed",
                                                     [](const UpgradedVehicle& v) { return v.teethSpeed; }},
                                           EventCase{"Upgrade_Cutting", "upgrades.player.cuttingCapacity",
                                                     [](const UpgradedVehicle& v) { return v.cutting; }}),
                         [](const auto& info) { return std::string(info.param.eventName); });

TEST_F(UpgradeBehaviors, AnUpgradeAppliesAtOnce) {
  UpgradedVehicle v = MakeUpgradedVehicle();
  RunStages();
  // No stages run after these raises, so the values below must come from the event handlers
  // themselves: speed 6.0 + 0.5, capacity 40 + 8, teeth 3 + 1.
  EventManager::Invoke("Upgrade_Speed");
  EventManager::Invoke("Upgrade_Lifting");
  EventManager::Invoke("Upgrade_TeethCount");
  EXPECT_FLOAT_EQ(v.controller->movementSpeed, 6.5f);
  EXPECT_EQ(v.storage->MaxCapacity(), 48);
  EXPECT_EQ(ActiveTeeth(v), 4);
  // 10 plus the count power of 2 at level 1. The speed and lifting levels raised with it add
  // nothing to the force.
  EXPECT_FLOAT_EQ(v.controller->digForce, 12.0f) << "buying a teeth property updates the power";
}

// A purchase in play: once each behaviour has been raised a first time, raising it again stores, applies
// and recomputes the dig force without touching the heap.
TEST_F(UpgradeBehaviors, ASecondUpgradeInPlayDoesNotAllocate) {
  if (!vl::AllocationCountingAvailable()) GTEST_SKIP() << "built without allocation counting";
  UpgradedVehicle v = MakeUpgradedVehicle();
  RunStages();
  // Plain string literals in an array outside the counted stretch, so the loop brings no strings
  // of its own. The width event is not in the list, so this test says nothing about it.
  const char* const events[] = {"Upgrade_Speed",     "Upgrade_Lifting",    "Upgrade_TeethCount",
                                "Upgrade_TeethSize", "Upgrade_TeethSpeed", "Upgrade_Cutting"};
  for (const char* e : events) EventManager::Invoke(e);
  // Taken after the first round, which may allocate, for instance for keys the store does not hold
  // yet. The count belongs to this thread, so work on others does not disturb it.
  const uint64_t before = vl::ThreadAllocationCount();
  for (const char* e : events) EventManager::Invoke(e);
  EXPECT_EQ(vl::ThreadAllocationCount() - before, 0u);
  EXPECT_EQ(Stored("upgrades.shovel.teeth.speed"), 2);
  EXPECT_EQ(ActiveTeeth(v), 5);
  // 10 + 2 x (2 + 1 + 5): every teeth property at level 2.
  EXPECT_FLOAT_EQ(v.controller->digForce, 26.0f);
}

// ============================================== Dig force =================================================

struct DigForceCase {
  const char* name;
  // The first three are the stored levels of the teeth properties; ownLevel is the stored level of
  // the cutting capacity itself, which must not change the force.
  int count, size, speed, ownLevel;
  float force;
};

class DigForceSums : public UpgradeBehaviors, public ::testing::WithParamInterface<DigForceCase> {};

TEST_P(DigForceSums, IsTheDefaultPowerPlusEachTeethPropertysPowerAtItsLevel) {
  const DigForceCase& c = GetParam();
  Store("upgrades.shovel.teeth.count", c.count);
  Store("upgrades.shovel.teeth.size", c.size);
  Store("upgrades.shovel.teeth.speed", c.speed);
  Store("upgrades.player.cuttingCapacity", c.ownLevel);
  UpgradedVehicle v = MakeUpgradedVehicle();
  RunStages();
  // Checks the value written to the vehicle and, below, the one the behaviour computes. They could
  // drift apart if a stage computed the force without handing it on.
  EXPECT_FLOAT_EQ(v.controller->digForce, c.force);
  EXPECT_FLOAT_EQ(v.cutting->DigForce(), c.force);
}

// OwnLevelLeftOut repeats Mixed with an own level of 7 and expects the same 14. SpeedOnly gives 10
// + 3 x 5 = 25.
INSTANTIATE_TEST_SUITE_P(UpgradeBehavior, DigForceSums,
                         ::testing::Values(DigForceCase{"FreshInstall", 0, 0, 0, 0, 10.0f},
                                           // count power 2, size power 1, speed power 5: 10 + 2 + 2 + 0.
                                           DigForceCase{"Mixed", 1, 2, 0, 0, 14.0f},
                                           DigForceCase{"OwnLevelLeftOut", 1, 2, 0, 7, 14.0f},
                                           DigForceCase{"SpeedOnly", 0, 0, 3, 0, 25.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DigForceSum, AddsEveryIncrementToTheDefault) {
  // The increments are power times level, as in the Mixed case: count 2 x 1, size 1 x 2, speed 5 x
  // 0. An empty list leaves the default unchanged.
  EXPECT_FLOAT_EQ(DigForceSum(10.0f, {2.0f, 2.0f, 0.0f}), 14.0f);
  EXPECT_FLOAT_EQ(DigForceSum(3.0f, {}), 3.0f);
}

// ============================================== Out of range ==============================================

struct StoredCase {
  const char* name;
  int stored;
  // The level that takes effect after clamping to 0..5; the speed is computed from it and not from
  // the stored number.
  int applied;
  bool logged;
};

class StoredLevels : public UpgradeBehaviors, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredLevels, AreClampedToTheLevelsTheShopSells) {
  const StoredCase& c = GetParam();
  Store("upgrades.player.speed", c.stored);
  vl::LogCapture log;
  UpgradedVehicle v = MakeUpgradedVehicle();
  // Set after the vehicle is built but before the stages, which read the stored level against this
  // limit.
  v.speed->_maxLevel = 5;
  RunStages();
  EXPECT_FLOAT_EQ(v.controller->movementSpeed, 6.0f + 0.5f * static_cast<float>(c.applied));
  // The full line is built here, so both numbers are checked: the stored one as found and the one
  // applied instead, for example -4 and 0.
  const std::string line = "Vehicle: the stored level " + std::to_string(c.stored) +
                           " under 'upgrades.player.speed' lies outside 0..5; level " +
                           std::to_string(c.applied) + " applies";
  EXPECT_EQ(log.Count(line), c.logged ? 1 : 0) << "reported once, though read at every stage";
  EventManager::Invoke("Upgrade_Speed");
  // The raise counts on from the applied level: -4 becomes 1 and 3 becomes 4, while 5 and 1000000
  // both end at 5.
  EXPECT_EQ(Stored("upgrades.player.speed"), std::min(c.applied + 1, 5)) << "never above the last level";
}

INSTANTIATE_TEST_SUITE_P(UpgradeBehavior, StoredLevels,
                         ::testing::Values(StoredCase{"InRange", 3, 3, false},
                                           StoredCase{"Negative", -4, 0, true},
                                           StoredCase{"AboveTheTable", 1000000, 5, true},
                                           StoredCase{"TheLastLevel", 5, 5, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpgradeBehaviors, ATableThatDecreasesIsLoggedOnceAndKeepsLevelZero) {
  // With the stored level 3, following these increments would give a speed of 6.0 - 1.5 = 4.5 and
  // a capacity of 40 - 24 = 16. Counted as 0, they leave the level 0 values of 6.0 and 40.
  config().Speed.Levels.Increment = -0.5f;
  config().Lifting.Capacity.Increment = -8;
  vl::LogCapture log;
  UpgradedVehicle v = MakeUpgradedVehicle();
  Store("upgrades.player.speed", 3);
  Store("upgrades.liftingCapacity", 3);
  RunStages();
  RunStages();  // a second level build reads the tables again
  EXPECT_FLOAT_EQ(v.controller->movementSpeed, 6.0f) << "a paid level never makes the vehicle slower";
  EXPECT_EQ(v.storage->MaxCapacity(), 40) << "the authored capacity of the fixture";
  // The count has to stay at 1 although the stages ran twice, so a bad table does not fill the log
  // with every level build.
  EXPECT_EQ(log.Count("Configs/PlayerConfig.json: Speed.Levels.Increment is -0.500000: upgrade level tables "
                      "start above 0 and never decrease; a decrease counts as 0"),
            1);
  EXPECT_TRUE(log.ContainsSubstring("Lifting.Capacity.Increment is -8"));
  config().Speed.Levels.Increment = 0.5f;
  config().Lifting.Capacity.Increment = 8;
}

TEST_F(UpgradeBehaviors, AMissingTableLeavesTheVehiclesOwnValuesAndSaysSo) {
  // An emptied table has a default value of 0, and that 0 is what marks it as absent. It must not
  // be applied as a value, or the vehicle would stand still with no teeth and no room for a load.
  config().Speed.Levels = {};
  config().CuttingCapacity.Teeth.Count.Data = {};
  config().Lifting.Capacity = {};
  // The capacity's fallback lies in the configuration, unlike the speed's, which is the vehicle's
  // own field set below.
  config().Lifting.MaxCapacity = 25;
  vl::LogCapture log;
  UpgradedVehicle v = MakeUpgradedVehicle();
  v.controller->movementSpeed = 7.0f;
  Store("upgrades.player.speed", 2);
  RunStages();
  // Applies the speed a second time, now through the event. Both ways have to leave 7.0 alone when
  // there is no table.
  EventManager::Invoke("Upgrade_Speed");
  EXPECT_FLOAT_EQ(v.controller->movementSpeed, 7.0f) << "the vehicle still drives at its authored speed";
  EXPECT_EQ(ActiveTeeth(v), 8) << "no teeth hidden";
  EXPECT_EQ(v.storage->MaxCapacity(), 25) << "the authored capacity stays";
  EXPECT_TRUE(log.ContainsSubstring(
      "Speed.Levels.DefaultValue is 0.000000 (no table: the vehicle keeps its own value)"));
  EXPECT_TRUE(log.ContainsSubstring("Lifting.Capacity.DefaultValue is 0"));
}

TEST(UpgradeValue, SaturatesInsteadOfOverflowing) {
  const IntIncrementData table{100, 1000000};
  // 100 + 1000000 x 1000000 is far beyond a 32-bit int, so the result stops at the largest one.
  // Wrapping around could give a negative value for a paid level.
  EXPECT_EQ(UpgradeValue(table, 1000000), 2147483647);
  // A negative level counts as level 0 and gives the default; multiplied out it would be 100 -
  // 3000000.
  EXPECT_EQ(UpgradeValue(table, -3), 100);
}

TEST_F(UpgradeBehaviors, WidthWithoutTweenParametersSaysSoAndStillOpensSpawnPoints) {
  UpgradedVehicle v = MakeUpgradedVehicle();
  // Takes away what MakeUpgradedVehicle set, before the stages apply the stored width.
  v.width->_tweenParams.reset();
  Store("upgrades.shovel.width", 2);
  vl::LogCapture log;
  RunStages();
  EXPECT_TRUE(log.Contains("Tween params = null"));
  // 2 x 1.5^2 = 4.5 opens five points. They do not depend on the tween, so its absence must not
  // end the width upgrade before they are set.
  EXPECT_EQ(ActivePoints(v), 5);
}

}  // namespace
}  // namespace game::testing
