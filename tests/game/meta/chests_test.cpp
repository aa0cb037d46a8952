// Gold chests: the opening sequence (throwing, the count, the marker, sinking and going), the spiral's
// rings, gold that waits out its delay and is credited once, the counter's total, and the boat that brings
// the same chest back closed and full.
#include <glm/geometric.hpp>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/ui_text.h"
#include "game/ground/events/event_manager.h"
#include "game/meta/chest_with_gold.h"
#include "game/meta/gold.h"
#include "game/meta/gui_collections_panel.h"
#include "game/meta/interval_reward.h"
#include "game/meta/item_spawner.h"
#include "game/meta/meta_events.h"
#include "game/zones/plot_effects.h"
#include "meta_fixture.h"

namespace game::testing {
namespace {

// Fixture for chests with real gold inside. Opening a chest takes simulated time, so the tests
// step the clock and check at chosen moments.
class ChestsTest : public MetaFixture {
 protected:
  // A chest at `at` whose spawner throws `count` shipped gold coins in a spiral (no jumps, so positions are
  // exact).
  ChestWithGold& MakeChest(glm::vec3 at, int count, bool counts = true, int perWave = 5) {
    scene().BeginConstruction();
    vl::GameObject& object = Make("Chest");
    object.transform().SetPosition(at);
    auto& chest = object.AddComponent<ChestWithGold>();
    // The flag is inverted: true means the chest is left out of the count.
    chest.isDoesntCountWhenPick = !counts;
    chest.procPosChanger = &object.AddComponent<ProcPosChanger>();  // sinks over its 0.8 s
    auto& spawner = Make("Spawner", &object).AddComponent<ItemSpawner>();
    spawner.spawnObject.path = "Templates/Meta/Gold.json";
    spawner.spawnObjectsCount = count;
    spawner.spiralSpawnParametres.isUseJumpTween = false;
    spawner.spiralSpawnParametres.dropPerWaveCount = perWave;
    chest.itemSpawners = {&spawner};
    // All links are set before construction ends. The gold already exists at this point, inactive,
    // which is why GoldOf works on a chest that was never opened.
    scene().EndConstruction();
    return chest;
  }
  // Reads through the chest, so call it while the chest lives. The pointers stay usable afterwards
  // because the gold is not destroyed with it.
  static std::vector<Gold*> GoldOf(const ChestWithGold& chest) {
    std::vector<Gold*> gold;
    for (const auto& o : chest.itemSpawners[0]->Objects()) gold.push_back(o->GetComponent<Gold>());
    return gold;
  }
};

TEST_F(ChestsTest, OpeningThrowsTheContentsCountsOnceMarksAndSinksAway) {
  struct Case {
    bool counts;
    int expectedCount;
  } const cases[] = {{true, 1}, {false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.counts ? "a counted chest" : "a chest that does not count");
    // The statistics are shared by both cases, so the first chest's count must not reach the
    // second.
    stats->curLevelCollectedChestsCount = 0;
    ChestWithGold& chest = MakeChest({0, 0, 5}, 3, c.counts);
    int collectedEvents = 0;
    chest.GoldCollected.Add(Callback<void()>([&] { ++collectedEvents; }));
    const std::vector<Gold*> gold = GoldOf(chest);
    ASSERT_EQ(gold.size(), 3u);
    for (Gold* g : gold) EXPECT_FALSE(g->gameObject().activeSelf()) << "kept inside until the chest opens";

    chest.PlayerReachChest();
    // The second touch must change nothing: one event and at most one count are expected below.
    chest.PlayerReachChest();
    EXPECT_TRUE(chest.IsCollected);
    EXPECT_EQ(collectedEvents, 1);
    EXPECT_EQ(stats->curLevelCollectedChestsCount, c.expectedCount);
    EXPECT_TRUE(store->HasKey("Upgrades:LightHouse:ChestCollected"));
    StepSeconds(0.5);
    for (Gold* g : gold) EXPECT_TRUE(g->gameObject().activeSelf()) << "thrown";
    // A Ref turns false when its object is destroyed, so it can be tested after the chest has
    // gone, where a plain pointer would dangle.
    vl::Ref<vl::GameObject> object(&chest.gameObject());
    StepSeconds(0.8);  // sunk
    ASSERT_TRUE(object);
    // 0.5 + 0.8 = 1.3 s after opening: the 0.8 s sink is over and the chest is still there.
    EXPECT_NEAR(object->transform().position().y, -ChestWithGold::kSinkDepth, 1e-4);
    StepSeconds(ChestWithGold::kDestroyDelay + 0.1);
    EXPECT_FALSE(object) << "gone a second after it sank";
    for (Gold* g : gold) EXPECT_TRUE(g->gameObject().activeSelf()) << "the gold outlives its chest";
  }
}

TEST_F(ChestsTest, TheSpiralWidensItsRingEachWaveAndNeverWithoutWaves) {
  // With 5 per wave the ring grows at drops 5 and 10, not after them: drops 1 to 4 lie at 0.3, 5
  // to 9 at 0.5 and 10 at 0.7. With 0 per wave there is no wave to count, and all ten stay at 0.3.
  struct Case {
    int perWave;
    std::vector<float> radii;
  } const cases[] = {{5, {0.3f, 0.3f, 0.3f, 0.3f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.7f}},
                     {0, std::vector<float>(10, 0.3f)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.perWave);
    ChestWithGold& chest = MakeChest({0, 0, 0}, 10, true, c.perWave);
    const std::vector<Gold*> gold = GoldOf(chest);  // the chest is gone before they are looked at
    chest.PlayerReachChest();
    StepSeconds(1.7);
    ASSERT_EQ(gold.size(), c.radii.size());
    for (size_t i = 0; i < gold.size(); ++i) {
      const glm::vec3 p = gold[i]->transform().position();
      // The chest stands at the origin, so the distance on the ground is the ring's radius; height
      // is left out.
      EXPECT_NEAR(glm::length(glm::vec2(p.x, p.z)), c.radii[i], 1e-4) << "drop " << i + 1;
    }
  }
}

TEST_F(ChestsTest, ASecondSpawnOfASpawnerThatCannotRespawnThrowsNothing) {
  ChestWithGold& chest = MakeChest({0, 0, 0}, 2);
  ItemSpawner& spawner = *chest.itemSpawners[0];
  // Called on the spawner directly, so the chest is never opened and does not sink away during the
  // test.
  spawner.SpawnItems();
  StepSeconds(1.0);
  // Hidden by hand, so that any coin thrown a second time would show up as active again.
  for (Gold* g : GoldOf(chest)) g->gameObject().SetActive(false);
  spawner.SpawnItems();
  StepSeconds(1.0);
  for (Gold* g : GoldOf(chest)) EXPECT_FALSE(g->gameObject().activeSelf());
}

TEST_F(ChestsTest, GoldTouchedEarlyGoesByItselfAfterItsDelayAndIsCreditedOnce) {
  ChestWithGold& chest = MakeChest({0, 0, 3}, 1);
  chest.PlayerReachChest();
  Step();
  Gold& gold = *GoldOf(chest)[0];
  int credited = 0;
  auto listening = EventManager::Add<int>(MetaEvents::kGoldIncome, Callback<void(int)>([&](int v) { credited += v; }));
  gold.SendToPlayer();  // within its first second
  // The early touch is remembered, not lost: the coin sets off when its delay ends, without a
  // second touch.
  EXPECT_TRUE(gold.isNeedAutoSendToPlayer);
  EXPECT_FALSE(gold.isSendedToPlayer);
  StepSeconds(1.1);
  EXPECT_TRUE(gold.isSendedToPlayer);
  StepSeconds(3.0);  // flown to the vehicle
  // Two more contacts after the coin has arrived; either would double the sum if the credit were
  // not given just once.
  gold.SendToPlayer();
  gold.OnVehicleEnter();
  StepSeconds(1.0);
  EXPECT_EQ(credited, gold._moneyCount);
  EXPECT_EQ(gold.creditedCount(), gold._moneyCount);
  EXPECT_FALSE(gold.gameObject().activeSelf());
  listening.Invoke();
}

TEST_F(ChestsTest, TheCounterShowsTheChestsThatCountAndKeepsItsTotalWhenTheyAreGone) {
  MakeChest({5, 0, 0}, 1);
  MakeChest({-5, 0, 0}, 1, false);
  scene().BeginConstruction();
  auto& label = Make("Label").AddComponent<vl::UiText>();
  auto& counter = Make("Counter").AddComponent<ChestsCounter>();
  counter.valueLabel = &label;
  scene().EndConstruction();
  counter.AwakeAsync();
  counter.StartAsync();
  handler->AwakeAsync();
  handler->StartAsync();
  StepSeconds(0.2);
  // The list holds both chests, while the label's total leaves out the one that does not count.
  ASSERT_EQ(handler->ChestWithGolds.size(), 2u);
  EXPECT_EQ(label.text, "0/1");
  handler->ChestWithGolds[0]->PlayerReachChest();
  StepSeconds(3.0);  // sunk and gone
  // The opened chest has been destroyed by now; a total taken from the living chests would have
  // dropped to 0.
  EXPECT_EQ(label.text, "1/1");
}

TEST_F(ChestsTest, TheBoatComesEveryIntervalWithTheSameChestClosedAndFull) {
  ChestWithGold& chest = MakeChest({0, 0, 8}, 2);
  scene().BeginConstruction();
  auto& boat = Make("Boat").AddComponent<IntervalReward>();
  boat._interval = 240;
  boat._chest = &chest;
  scene().EndConstruction();
  EXPECT_FALSE(chest.gameObject().activeSelf()) << "aboard the boat, which is not here yet";
  StepSeconds(239);
  EXPECT_FALSE(boat.isShowing());
  // 239 + 1.5 = 240.5 s, just past the interval.
  StepSeconds(1.5);
  EXPECT_TRUE(boat.isShowing());
  EXPECT_TRUE(chest.gameObject().activeSelf());

  chest.PlayerReachChest();
  EXPECT_FALSE(boat.isShowing());
  StepSeconds(3.0);
  EXPECT_FALSE(chest.gameObject().activeSelf()) << "sunk and hidden, not destroyed";
  // 3 + 235.5 = 238.5 s after the pick, still short of 240; the next two seconds reach 240.5. The
  // wait runs from the pick, not from the boat's arrival.
  StepSeconds(235.5);
  EXPECT_FALSE(boat.isShowing());
  StepSeconds(2.0);
  EXPECT_TRUE(boat.isShowing()) << "240 s after the pick";
  EXPECT_TRUE(chest.gameObject().activeSelf());
  EXPECT_FALSE(chest.IsCollected);
  // The sink left the chest below ground, so its height must be restored before it is shown again.
  EXPECT_NEAR(chest.transform().position().y, 0.0f, 1e-4);
  for (Gold* g : GoldOf(chest)) EXPECT_FALSE(g->gameObject().activeSelf()) << "back inside";
  chest.PlayerReachChest();
  StepSeconds(0.5);
  for (Gold* g : GoldOf(chest)) EXPECT_TRUE(g->gameObject().activeSelf()) << "thrown again";
}

TEST(TextTimeView, ShowsMinutesAndTwoDigitSecondsWithoutHours) {
  // Fractions are cut, not rounded, so 65.5 gives 05. Whole hours are dropped: 3725 s is 1 h 2 min
  // 5 s and shows as 2m:05s.
  struct Case {
    float seconds;
    const char* text;
  } const cases[] = {{240, "4m:00s"}, {65.5f, "1m:05s"}, {3725, "2m:05s"}, {0, "0m:00s"}};
  for (const Case& c : cases) {
    char text[32];
    size_t n = 0;
    TextTimeView::Format(c.seconds, text, n);
    // The text is taken by the returned length, so no terminator is relied on.
    EXPECT_EQ(std::string(text, n), c.text);
  }
}

}  // namespace
}  // namespace game::testing
