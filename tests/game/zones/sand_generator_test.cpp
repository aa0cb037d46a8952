// The sand generator: production over real time, what an absence credits at load, capacity, upgrades that
// restart the period and reach the store with their coins, the panel's advertisement offer, bad tables and
// stored values, and a restart that keeps what was bought.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_text.h"
#include "game/digging/collectable_sand_stack.h"
#include "game/economy/coins_spent.h"
#include "game/economy/currency.h"
#include "game/ground/save_system.h"
#include "game/toolkit/prefs.h"
#include "engine/ui/ui_image.h"
#include "game/zones/gui_sand_generation_panel.h"
#include "game/zones/level_museum.h"
#include "game/zones/move_by_path.h"
#include "game/zones/upgrade_panel_blocks.h"
#include "game/zones/zone_locker.h"
#include "game/zones/zone_saler.h"
#include "game/zones/zone_sand_generator_handler.h"
#include "game/zones/zone_stats.h"
#include "game/zones/zone_units.h"
#include "game/zones/zone_units_handler.h"
#include "zones_fixture.h"

namespace game::testing {
namespace {

using G = ZoneSandGeneratorHandler;

// Drives one sand generator through fixture-built plots and compares its unit count, upgrade
// levels, coins and stored keys after wall-clock jumps. The wall clock moves just where a test
// advances it, so production is checked by advancing it and then running a frame with Step, which
// acts on the time passed. Loading happens while the generator is built, so stored values, tables
// and log captures have to be in place before MakeGenerator. Cases in one test share the saved
// state, so the loops destroy their buildings and run a frame before building the next. The panel
// tests add a hand-wired panel and reach the same upgrades through its buttons.
class SandGeneratorTest : public ZonesFixture {
 protected:
  // A bought generator at 2 units a minute that has been saved `sinceUnit` seconds into a period, then
  // destroyed (the game closed), with the clock moved on by `away` seconds and the generator built again.
  G& ReopenAfter(double sinceUnit, double away, int waiting = 0,
                 std::vector<ZoneUpgradeValue> capacity = {}) {
    // The plot, its key and the tables are the same before and after the gap, so any difference in
    // the reopened generator comes from the stored times and count alone.
    Plot plot = BoughtPlot("Gen");
    G* generator = &MakeGenerator(plot, {}, capacity);
    Step();
    // The count is written straight into the field after the first frame, so it is part of the
    // state that Save stores below without having to be produced first.
    generator->generatedSandCount = waiting;
    clock->Advance(sinceUnit);
    generator->Save();
    Destroy(*generator);
    Destroy(*plot.locker);
    // Destroy takes effect at the end of a frame. Without this Step the old generator and plot
    // would still be in the scene when the second pair is built under the same id.
    Step();
    clock->Advance(away);
    Plot again = BoughtPlot("Gen");
    // Building the generator loads the stored times, so the credit for the absence is already in
    // the count when this returns. The caller can read it before running a frame, which is how the
    // load share and the first-frame share are told apart.
    return MakeGenerator(again, {}, capacity);
  }
};

// Units due after an absence are split in two. The load credits the whole periods that fit after
// the stored target, and the unit of the target itself comes with the first frame. For five
// minutes that is 280 / 30 = 9 whole periods at load, then 1 more, which makes 10. In the second
// case only 10 + 15 = 25 s of the 30 s period have passed, so neither step adds anything.
TEST_F(SandGeneratorTest, AnAbsenceCreditsTheWholePeriodsAtLoadAndOneMoreInTheFirstFrame) {
  struct Case {
    const char* name;
    double sinceUnit, away;
    int waiting;
    int atLoad, afterFirstFrame;
  } const cases[] = {
      // 30 s period, saved 10 s after a unit (target 20 s ahead), back 5 minutes later: 280 s past the
      // target.
      {"five minutes", 10, 300, 0, 9, 10},
      {"before the target", 10, 15, 0, 0, 0},
      // Capacity 10 + 30 = 40 bounds a long absence.
      {"ten hours, nearly full", 0, 36000, 39, 40, 40},
      // The device clock set back an hour: nothing for time that ran backwards, and the first frame waits.
      {"clock set back", 10, -3600, 5, 5, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The statistics are reached through a global accessor and outlive the generator, so without
    // the reset the 9 units of the first case would still be counted in the next one.
    ZoneStats::Get().Reset();
    G& generator = ReopenAfter(c.sinceUnit, c.away, c.waiting);
    EXPECT_EQ(generator.GetGeneratedSandCount(), c.atLoad);
    // The offline counters hold what was really added, not what the time would have allowed. Ten
    // hours at 30 s is far more than a thousand units, but with 39 waiting and room for 40 the
    // counters must read 1.
    EXPECT_EQ(generator.producedOffline, c.atLoad - c.waiting);
    EXPECT_EQ(ZoneStats::Get().generatorProducedOffline, c.atLoad - c.waiting);
    Step();
    EXPECT_EQ(generator.GetGeneratedSandCount(), c.afterFirstFrame);
    EXPECT_EQ(lastStacks.piles[0]->GetFullParticlesCount(), c.afterFirstFrame) << "the stacks show the units";
    Destroy(generator);
    Step();
    // The next case has to start as a first run. A leftover target or count would be loaded by its
    // first generator and shift the numbers, and the plot's own key would carry the purchase over.
    for (const char* key : {G::kStartKey, G::kTargetKey, G::kCountKey}) SaveSystem::DeleteKey(key);
    prefs().DeleteKey("Gen_key");
  }
}

TEST_F(SandGeneratorTest, AfterTheClockIsSetBackProductionResumesOnceItPassesTheTarget) {
  G& generator = ReopenAfter(10, -3600);
  Step();
  EXPECT_EQ(generator.GetGeneratedSandCount(), 0);
  // The save was made 10 s into the period with the target 20 s ahead, and the clock then went
  // back 3600 s. The old target is therefore 3620 s away: half a second short of it gives nothing,
  // and the next second crosses it and gives exactly one unit, with no extra credit for the hour
  // lived through twice.
  clock->Advance(3600 + 20 - 0.5);
  Step();
  EXPECT_EQ(generator.GetGeneratedSandCount(), 0);
  clock->Advance(1);
  Step();
  EXPECT_EQ(generator.GetGeneratedSandCount(), 1);
}

TEST_F(SandGeneratorTest, ItProducesOneUnitPerPeriodOnlyOnceBoughtAndStopsAtCapacity) {
  Plot plot = MakePlot("Gen", 100, 1);
  // The first speed level has a count of 0 to reach the fallback rate, and the single capacity
  // level of 2 gives a limit of 10 + 2 = 12, low enough to hit within a few periods.
  G& generator = MakeGenerator(plot, Track({{0, 10}, {2, 10}}), Track({{2, 10}}));
  Step();
  clock->Advance(600);
  Step();
  EXPECT_EQ(generator.GetGeneratedSandCount(), 0) << "an unbought zone produces nothing";
  EXPECT_FALSE(SaveSystem::HasKey(G::kSaledKey)) << "and saves nothing";
  // The sale needs both conditions: one win meets the unlock value of 1, and 100 coins match the
  // price exactly. CheckIsLocked makes the plot look at the new win count before the sale is
  // tried.
  SetWins(1);
  coins().SetCount(100);
  plot.locker->CheckIsLocked(false);
  ASSERT_TRUE(plot.saler->TrySale(false));
  Step();
  EXPECT_EQ(SaveSystem::Load<int32_t>(G::kSaledKey, 0), 1) << "the purchase is stored at once";
  for (const char* key : {G::kCountKey, G::kSpeedLevelKey, G::kCapacityLevelKey, G::kStartKey, G::kTargetKey})
    EXPECT_TRUE(SaveSystem::HasKey(key)) << key;
  // The period runs from the purchase. If the 600 s spent unbought had counted, a unit would be
  // due at once instead of after a full 60 s.
  clock->Advance(59.9);  // a count of 0 units a minute still makes one a minute
  Step();
  EXPECT_EQ(generator.GetGeneratedSandCount(), 0);
  clock->Advance(0.1);
  Step();
  EXPECT_EQ(generator.GetGeneratedSandCount(), 1);
  // Twenty more minutes would bring the count to 21 without a limit, so stopping at 12 shows that
  // the periods after the eleventh of these are dropped.
  for (int i = 0; i < 20; ++i) {
    clock->Advance(60);
    Step();
  }
  EXPECT_EQ(generator.GetGeneratedSandCount(), 12) << "capacity 10 + 2";
  // Taking more than is there empties the generator: 12 - 20 ends at 0 and not at -8.
  generator.ReduceGeneratedSandInCount(20);
  EXPECT_EQ(generator.GetGeneratedSandCount(), 0);
}

TEST_F(SandGeneratorTest, UnitsPouredIntoTheVehicleLeaveTheGenerator) {
  MakeVehicle(200, 0);
  Plot plot = BoughtPlot("Gen");
  G& generator = MakeGenerator(plot);
  Step();
  generator.AddGeneratedSandInCount(6);
  Step();
  // The generator's count must fall within the pouring call itself, which is why it is read before
  // the next frame: 6 - 4 = 2. The second pile took no part in the pour and shows the new count
  // after a Step, so both piles follow the generator and keep no count of their own.
  lastStacks.piles[0]->SpawnParticlesToPlayer(4);
  EXPECT_EQ(generator.GetGeneratedSandCount(), 2);
  Step();
  EXPECT_EQ(lastStacks.piles[1]->GetFullParticlesCount(), 2);
}

TEST_F(SandGeneratorTest, AnUpgradeRestartsThePeriodAndIsStoredWithItsCoins) {
  Plot plot = BoughtPlot("Gen");
  G& generator = MakeGenerator(plot);
  Step();
  coins().SetCount(150);
  // Stopping in the middle of a period separates a restart from the alternatives. Keeping the old
  // target would give a unit 10 s after the upgrade, and applying the 15 s period to the 20 s
  // already spent would give one at once. Both would break the check at 14.9 s.
  clock->Advance(20);  // 20 s into a 30 s period
  generator.UpgradeSpeed(false, false);
  EXPECT_EQ(generator.speedUpgrades.currentLevel, 1);
  EXPECT_EQ(coins().Count(), 50);
  EXPECT_EQ(CoinsSpent(), 100);
  EXPECT_EQ(SaveSystem::Load<int32_t>(G::kSpeedLevelKey, 0), 1) << "stored in the commit that took the coins";
  // No preference change is left waiting for a later commit, so closing the game right after the
  // upgrade can't keep the coins spent and lose the level, or the other way round.
  EXPECT_EQ(prefs().pendingChanges(), 0u);
  clock->Advance(14.9);  // the new period is 15 s, counted from the upgrade
  Step();
  EXPECT_EQ(generator.GetGeneratedSandCount(), 0);
  clock->Advance(0.1);
  Step();
  EXPECT_EQ(generator.GetGeneratedSandCount(), 1);

  struct Case {
    int coins;
    bool capacity;
    int speedLevel, capacityLevel, coinsAfter;
  } const cases[] = {
      {199, false, 1, 0, 199},  // short of 200: nothing
      {200, false, 2, 0, 0},    // to the last level
      {999, false, 2, 0, 999},  // the last level: nothing
      {150, true, 2, 1, 0},    {999, true, 2, 1, 999},
  };
  // The cases run in order on one generator and build on each other: speed is at level 1 from the
  // purchase above, and each row lists both levels so that an upgrade of one track is seen to
  // leave the other alone. Reordering the rows changes the expected values.
  for (const Case& c : cases) {
    coins().SetCount(c.coins);
    c.capacity ? generator.UpgradeCapacity(false, false) : generator.UpgradeSpeed(false, false);
    EXPECT_EQ(generator.speedUpgrades.currentLevel, c.speedLevel) << c.coins;
    EXPECT_EQ(generator.capacityUpgrades.currentLevel, c.capacityLevel) << c.coins;
    EXPECT_EQ(coins().Count(), c.coinsAfter) << c.coins;
  }
  // The base of 10 plus 60 from the second capacity level. A level's count replaces the 30 of the
  // level before it and isn't added to it.
  EXPECT_EQ(generator.GetCurrentCapacity(), 70);
}

TEST_F(SandGeneratorTest, ARestartKeepsWhatWasBoughtAndProduced) {
  Plot plot = BoughtPlot("Gen");
  G& generator = MakeGenerator(plot);
  Step();
  clock->Advance(1);
  Step();
  // This stores a state with both levels at 0 and no units, older than everything that follows. If
  // the upgrades and the added units were not written after it, the Load below would bring this
  // state back while the 250 coins stayed spent.
  generator.Save();  // the last focus loss
  coins().SetCount(250);
  generator.UpgradeSpeed(false, false);
  generator.UpgradeCapacity(false, false);
  generator.AddGeneratedSandInCount(7);
  // Load runs on a living generator here, not on a fresh one. The clock hasn't moved since the
  // units were added, so the 7 must come back unchanged, with no offline credit on top.
  generator.Load();  // what a restart calls on every saveable
  EXPECT_EQ(generator.speedUpgrades.currentLevel, 1);
  EXPECT_EQ(generator.capacityUpgrades.currentLevel, 1);
  EXPECT_EQ(generator.GetGeneratedSandCount(), 7);
  EXPECT_EQ(coins().Count(), 0);
}

TEST_F(SandGeneratorTest, StoredLevelsOutsideTheTablesAreClampedAndBadTimesCreditNothing) {
  Prefs().SetString(G::kStartKey, FormatUtcTime(clock->UtcNow()));
  Prefs().SetString(G::kTargetKey, FormatUtcTime(clock->UtcNow()));
  // The plot below is made unbought, so the stored flag alone has to make the generator count as
  // bought.
  SaveSystem::Save<int32_t>(G::kSaledKey, 1);
  SaveSystem::Save<int32_t>(G::kSpeedLevelKey, 99);
  SaveSystem::Save<int32_t>(G::kCapacityLevelKey, -4);
  {
    vl::LogCapture log;
    Plot plot = MakePlot("Gen");
    G& generator = MakeGenerator(plot);
    // An index past the end goes to the last of the three levels and a negative one to the first,
    // so the tables are read within their bounds whatever was stored.
    EXPECT_EQ(generator.speedUpgrades.currentLevel, 2);
    EXPECT_EQ(generator.capacityUpgrades.currentLevel, 0);
    EXPECT_TRUE(log.ContainsSubstring("speedUpgrades: stored level 99 is outside the table of 3 levels"));
    EXPECT_TRUE(generator.IsBought());
    Step();
    Destroy(generator);
    Destroy(*plot.locker);
    // The frame removes the first pair before the cases build their own under the same id, and the
    // block's end closes its log capture so that its messages don't mix with theirs.
    Step();
  }
  struct Case {
    const char* start;
    const char* target;
    const char* logged;
  } const cases[] = {
      {"yesterday", nullptr,
       "stored time 'yesterday' under \"sand_generator_start_date_time_key\" is not a UTC time"},
      {nullptr, "12", "is not a UTC time"},
      {"+2days", "+2days", "lies 172800 s in the future"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logged);
    // Where a case gives no text, the time is a valid one from 24 hours ago. If the good half of a
    // pair were used on its own, it would credit a whole day of units. Both times are taken anew
    // in each pass because the clock moves on at the end of the loop.
    const vl::DateTicks longAgo = clock->UtcNow() - 3600 * 24 * vl::kTicksPerSecond;
    const vl::DateTicks ahead = clock->UtcNow() + 2 * 86400 * vl::kTicksPerSecond;
    const auto text = [&](const char* t, vl::DateTicks fallback) {
      if (!t) return FormatUtcTime(fallback);
      return std::string(t) == "+2days" ? FormatUtcTime(ahead) : std::string(t);
    };
    Prefs().SetString(G::kStartKey, text(c.start, longAgo));
    Prefs().SetString(G::kTargetKey, text(c.target, longAgo));
    SaveSystem::Save<int32_t>(G::kCountKey, 3);
    vl::LogCapture log;
    Plot plot = MakePlot("Gen");
    G& generator = MakeGenerator(plot);
    EXPECT_TRUE(log.ContainsSubstring(c.logged));
    // The stored count survives although the times are rejected: 3 stays 3, neither reset to 0 nor
    // raised.
    EXPECT_EQ(generator.GetGeneratedSandCount(), 3) << "nothing credited";
    EXPECT_TRUE(generator.generateDateTimer.IsFinish() == false) << "a fresh period from now";
    // The remaining time is asked from the generator and not written as a number, because the
    // period depends on the speed level that was loaded. Advancing by exactly that much must be
    // enough for one unit.
    clock->Advance(generator.GetSecondsToNextGeneration());
    Step();
    EXPECT_EQ(generator.GetGeneratedSandCount(), 4) << "and production goes on";
    Destroy(generator);
    Destroy(*plot.locker);
    Step();
  }
}

// A track is cut before the first level whose count doesn't rise above the one before it. For 2,
// 2, 5 that leaves one level, although the 5 would be higher again, and for 2, 4, 3 it leaves two.
// An empty track ends up with one level, so there is a current level to read and a positive
// period.
TEST_F(SandGeneratorTest, BadTablesArePlayableAndSaySo) {
  struct Case {
    std::vector<ZoneUpgradeValue> speed;
    size_t levelsLeft;
    const char* logged;
  } const cases[] = {
      {{}, 1, "speedUpgrades: the upgrade table has no levels"},
      {Track({{2, 10}, {2, 20}, {5, 30}}), 1, "speedUpgrades: upgradeValues[1].count 2 does not increase"},
      {Track({{2, 10}, {4, 20}, {3, 30}}), 2, "upgradeValues[2].count 3 does not increase"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logged);
    vl::LogCapture log;
    Plot plot = MakePlot("Gen");
    // The generator is built by hand because MakeGenerator fills an empty table with its defaults,
    // which would hide the first case. The table is assigned between BeginConstruction and
    // EndConstruction, so it is in place when the component starts and checks it.
    scene().BeginConstruction();
    auto& generator = scene().CreateGameObject("Generator", &level->transform()).AddComponent<G>();
    generator.zoneSaler = plot.saler;
    generator.speedUpgrades.upgradeValues = c.speed;
    scene().EndConstruction();
    EXPECT_EQ(generator.speedUpgrades.upgradeValues.size(), c.levelsLeft);
    EXPECT_TRUE(log.ContainsSubstring(c.logged));
    EXPECT_GT(generator.GetSecondsToNextGeneration(), 0.0f);
    Destroy(generator);
    Destroy(*plot.locker);
    Step();
  }
}

TEST_F(SandGeneratorTest, APeriodOfZeroOrLessProducesNothingAndSaysSoOnce) {
  Plot plot = BoughtPlot("Gen");
  vl::LogCapture log;
  // The period is 60 divided by the count, so -2 gives -30 s. Such a period would always seem to
  // be over, and five frames of 100 s each would show it. A count of 0 is a different case and
  // falls back to one unit a minute.
  G& generator = MakeGenerator(plot, Track({{-2, 10}}));
  for (int i = 0; i < 5; ++i) {
    clock->Advance(100);
    Step();
  }
  EXPECT_EQ(generator.GetGeneratedSandCount(), 0);
  // The message is counted over the build and all five frames, so a warning repeated in every
  // frame would fail here.
  EXPECT_EQ(log.Count("Level/Generator: the sand generator's period is -30 s: it produces nothing"), 1);
}

class SandGeneratorPanelTest : public SandGeneratorTest {
 protected:
  // Wires one upgrade block the way the panel expects it. It has to be called while the scene is
  // under construction, as MakePanel does, so that the references are set before the components
  // start.
  UpgradeComponentsInfoBase& MakeBlock(const char* name, vl::GameObject& parent) {
    vl::GameObject& object = scene().CreateGameObject(name, &parent.transform());
    auto& block = object.AddComponent<UpgradeComponentsInfoBase>();
    block.currentValueLabel =
        &scene().CreateGameObject("Current", &object.transform()).AddComponent<vl::UiText>();
    block.nextLevelValueLabel =
        &scene().CreateGameObject("Next", &object.transform()).AddComponent<vl::UiText>();
    block.priceLabel = &scene().CreateGameObject("Price", &object.transform()).AddComponent<vl::UiText>();
    block.buyButton = &scene().CreateGameObject("Buy", &object.transform()).AddComponent<vl::UiButton>();
    vl::GameObject& ads = scene().CreateGameObject("Ads", &object.transform());
    block.buyForAdsBlock = &ads;
    // The advertisement button sits on the same object that is shown and hidden as the offer, so
    // hiding the offer takes the button with it.
    block.buyForAdsButton = &ads.AddComponent<vl::UiButton>();
    vl::GameObject& needs = scene().CreateGameObject("NeedsCollection", &object.transform());
    auto& info = needs.AddComponent<GuiLockedByCollectionInfo>();
    info.nameLabel = &scene().CreateGameObject("Name", &needs.transform()).AddComponent<vl::UiText>();
    info.iconImg = &scene().CreateGameObject("Icon", &needs.transform()).AddComponent<vl::UiImage>();
    // The collection notice starts hidden, so a test that finds it active knows that the panel
    // switched it on.
    needs.SetActive(false);
    block.lockedByCollectionInfo = &info;
    return block;
  }
  GuiSandGenerationPanel& MakePanel() {
    scene().BeginConstruction();
    vl::GameObject& object = scene().CreateGameObject("GeneratorPanel");
    auto& panel = object.AddComponent<GuiSandGenerationPanel>();
    panel.rootTrans = &scene().CreateGameObject("Root", &object.transform());
    panel.upgradeSpeedInfo = &MakeBlock("Speed", *panel.rootTrans);
    panel.upgradeCapacityInfo = &MakeBlock("Capacity", *panel.rootTrans);
    scene().EndConstruction();
    // One frame runs after the construction, so the panel has started before a test sends a player
    // into the generator.
    Step();
    return panel;
  }
};

// The price and the offer are two buttons: the paid one works only when the coins cover the price, the
// offer shows only while they do not, and only a watched advertisement upgrades (for free).
TEST_F(SandGeneratorPanelTest, ThePaidButtonAndTheAdvertisementAreSeparateAndEachDoesOnlyItsOwn) {
  GuiSandGenerationPanel& panel = MakePanel();
  Plot plot = BoughtPlot("Gen");
  // A level's price is what it costs to leave that level, so the block shows 150 at level 0. With
  // two levels, one upgrade already reaches the end of the speed track.
  G& generator = MakeGenerator(plot, Track({{2, 150}, {4, 200}}));
  Step();
  coins().SetCount(100);
  generator.PlayerEnterGenerator();
  ASSERT_TRUE(panel.IsShown());
  UpgradeComponentsInfoBase& speed = *panel.upgradeSpeedInfo;
  EXPECT_EQ(speed.currentValueLabel->text, "2/min");
  EXPECT_EQ(speed.nextLevelValueLabel->text, "4/min");
  EXPECT_EQ(speed.priceLabel->text, "150");
  EXPECT_TRUE(speed.IsAdOffered()) << "100 coins against a price of 150";
  EXPECT_FALSE(speed.buyButton->IsInteractable()) << "the price cannot be paid: the button looks disabled";
  EXPECT_EQ(panel.upgradeCapacityInfo->currentValueLabel->text, "30 pcs");

  speed.buyButton->Click();
  // Click respects the disabled state, while invoking the event goes past it. The handler itself
  // therefore has to refuse when 100 coins face a price of 150, and must not fall back to the
  // advertisement.
  speed.buyButton->onClick.Invoke();  // even a press that reaches it pays nothing and shows no advertisement
  EXPECT_TRUE(publisher.rewarded.empty());
  EXPECT_EQ(generator.speedUpgrades.currentLevel, 0);

  ASSERT_TRUE(speed.buyForAdsButton->Click());
  ASSERT_EQ(publisher.rewarded.size(), 1u);
  // Answering also removes the request from the list, so the later checks for an empty list mean
  // that no new advertisement was asked for.
  publisher.AnswerAll(false);
  EXPECT_EQ(generator.speedUpgrades.currentLevel, 0) << "a failed advertisement changes nothing";
  EXPECT_EQ(coins().Count(), 100);

  speed.buyForAdsButton->Click();
  publisher.AnswerAll(true);
  EXPECT_EQ(generator.speedUpgrades.currentLevel, 1) << "a watched one upgrades for free";
  EXPECT_EQ(coins().Count(), 100);
  EXPECT_EQ(SaveSystem::Load<int32_t>(G::kSpeedLevelKey, 0), 1);
  EXPECT_EQ(speed.nextLevelValueLabel->text, "MAX");
  EXPECT_EQ(speed.priceLabel->text, "MAX");
  EXPECT_FALSE(speed.IsAdOffered()) << "nothing to offer at the last level";
  // The offer is hidden by now, so the event is invoked directly to show that the handler also
  // stops at the last level and requests nothing.
  speed.buyForAdsButton->onClick.Invoke();
  EXPECT_TRUE(publisher.rewarded.empty());

  coins().SetCount(150);
  // The blocks are set up again for the changed balance. The 150 coins equal the capacity price,
  // and an equal amount is enough: the offer disappears, the paid button works and the purchase
  // leaves 0.
  panel.SetupUI();
  UpgradeComponentsInfoBase& capacity = *panel.upgradeCapacityInfo;
  EXPECT_FALSE(capacity.IsAdOffered());
  EXPECT_TRUE(capacity.buyButton->IsInteractable());
  capacity.buyButton->Click();
  EXPECT_EQ(generator.capacityUpgrades.currentLevel, 1);
  EXPECT_EQ(coins().Count(), 0);
  EXPECT_TRUE(publisher.rewarded.empty()) << "a paid step shows no advertisement";
  generator.PlayerLeaveGenerator();
  EXPECT_FALSE(panel.IsShown());
}

// The level's museum as the panel sees it: the collections complete so far, one configured name and icon.
class FakeMuseum : public ILevelMuseum {
 public:
  // A test changes this list while the museum is already in use, and the next question is answered
  // from the new contents.
  std::vector<std::string> complete;
  bool CurrentLevelHasMuseum() const override { return true; }
  bool IsCollectionComplete(std::string_view id) const override {
    return std::find(complete.begin(), complete.end(), id) != complete.end();
  }
  // For an unknown id the argument itself comes back. The result is a view and owns no text, so it
  // is valid just as long as the string the caller passed in.
  std::string_view CollectionName(std::string_view id) const override {
    return id == "shells" ? std::string_view("Sea Shells") : id;
  }
  Icon CollectionIcon(std::string_view id) const override {
    return id == "shells" ? Icon{{1.0f, 0.5f, 0.6f, 1.0f}, 11.0f} : Icon{};
  }
};

TEST_F(SandGeneratorPanelTest, AnUpgradeWaitsForItsCollectionUntilTheMuseumHasItComplete) {
  GuiSandGenerationPanel& panel = MakePanel();
  Plot plot = BoughtPlot("Gen");
  G& generator = MakeGenerator(plot, Track({{2, 100}, {4, 100}, {6, 0}}), Track({{10, 100}, {30, 100}, {60, 0}}));
  // Each entry pairs a collection id with the level from which it is needed: shells block the very
  // first speed upgrade, while relics block capacity from level 1 on, so the first capacity step
  // is free of them.
  generator.speedUpgrades.requiredCollections = {{"shells", 0}};
  generator.capacityUpgrades.requiredCollections = {{"relics", 1}};
  Step();
  // The coins cover every price in this test, so a disabled buy button can come only from a
  // missing collection.
  coins().SetCount(1000);
  UpgradeComponentsInfoBase& speed = *panel.upgradeSpeedInfo;
  UpgradeComponentsInfoBase& capacity = *panel.upgradeCapacityInfo;
  GuiLockedByCollectionInfo& speedNeeds = *speed.lockedByCollectionInfo;

  {
    vl::LogCapture log;
    generator.PlayerEnterGenerator();
    generator.PlayerLeaveGenerator();
    generator.PlayerEnterGenerator();
    EXPECT_EQ(log.Count("collectionMuseum not found!"), 1) << "said once, not on every visit";
  }
  EXPECT_FALSE(speedNeeds.gameObject().activeSelf()) << "without a museum the block is left as it was";

  FakeMuseum museum;
  // The engine is given a plain pointer to a local object. It has to be withdrawn at the end of
  // the test, before the museum goes out of scope.
  engine.Provide<ILevelMuseum>(&museum);
  generator.PlayerEnterGenerator();
  EXPECT_TRUE(speedNeeds.gameObject().activeSelf());
  EXPECT_EQ(speedNeeds.nameLabel->text, "Sea Shells") << "the configured name, not the id";
  EXPECT_FLOAT_EQ(speedNeeds.iconImg->color.r, 1.0f);
  EXPECT_FALSE(speed.buyButton->interactable);
  speed.buyButton->Click();
  EXPECT_EQ(generator.speedUpgrades.currentLevel, 0) << "a missing collection holds the upgrade";
  EXPECT_EQ(coins().Count(), 1000);
  EXPECT_FALSE(capacity.lockedByCollectionInfo->gameObject().activeSelf()) << "relics are needed only from level 1";
  capacity.buyButton->Click();
  EXPECT_EQ(generator.capacityUpgrades.currentLevel, 1);
  // The purchase alone refreshes the block: the player hasn't left the generator, yet the notice
  // for the new level is already shown.
  EXPECT_TRUE(capacity.lockedByCollectionInfo->gameObject().activeSelf()) << "level 1 asks for the relics";
  EXPECT_EQ(capacity.lockedByCollectionInfo->nameLabel->text, "relics") << "an unconfigured name shows its id";
  EXPECT_FALSE(capacity.buyButton->interactable);

  museum.complete = {"shells"};
  // Completing a collection is noticed on the next visit, so the player leaves and enters again to
  // have the panel ask the museum once more.
  generator.PlayerLeaveGenerator();
  generator.PlayerEnterGenerator();
  EXPECT_FALSE(speedNeeds.gameObject().activeSelf()) << "a complete collection is no longer asked for";
  EXPECT_TRUE(speed.buyButton->interactable);
  speed.buyButton->Click();
  EXPECT_EQ(generator.speedUpgrades.currentLevel, 1);
  // Two paid steps of 100 each, one for capacity and one for speed, leave 800 of the 1000 coins.
  // The refused click before them cost nothing.
  EXPECT_EQ(coins().Count(), 800);
  EXPECT_TRUE(capacity.lockedByCollectionInfo->gameObject().activeSelf()) << "the relics are still missing";
  engine.Provide<ILevelMuseum>(nullptr);
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

// One worker on a two-point path each way (2 m at 2 m/s: a second per walk), idle 0.5 s between walks.
TEST_F(SandGeneratorTest, AnUnlockedWorkerCarriesWhileSandWaitsAndTheWalkTakesNothing) {
  // The walks run on frame time, while production follows the wall clock, which isn't advanced
  // here. The 5 units added below therefore stay 5 unless the worker itself changes them.
  Plot plot = BoughtPlot("Gen");
  G& generator = MakeGenerator(plot);
  scene().BeginConstruction();
  vl::GameObject& root = scene().CreateGameObject("Workers", &level->transform());
  // A path is an object whose children are its points in order. The two paths mirror each other,
  // so the way back ends where the next walk out begins.
  const auto path = [&](const char* name, glm::vec3 from, glm::vec3 to) {
    vl::GameObject& p = scene().CreateGameObject(name, &root.transform());
    scene().CreateGameObject("P0", &p.transform()).transform().SetPosition(from);
    scene().CreateGameObject("P1", &p.transform()).transform().SetPosition(to);
    return &p;
  };
  vl::GameObject& workerObject = scene().CreateGameObject("Worker", &root.transform());
  auto& worker = workerObject.AddComponent<UnitWorker>();
  auto& mover = workerObject.AddComponent<MoveByPath>();
  mover.speed = 2.0f;
  worker.moveByPath = &mover;
  worker.modelTrans = &scene().CreateGameObject("Model", &workerObject.transform());
  worker.grabToPathTrans = path("Grab", glm::vec3(0, 0, 0), glm::vec3(2, 0, 0));
  worker.goBackPathTrans = path("Back", glm::vec3(2, 0, 0), glm::vec3(0, 0, 0));
  auto& units = root.AddComponent<ZoneSandGeneratorUnitsHandler>();
  units.zoneSandCleanerHandler = &generator;
  units.unitsWorkers.emplace_back(&worker);
  units.unitsWorkingTime = 0.5f;
  scene().EndConstruction();
  Step();
  generator.AddGeneratedSandInCount(5);
  // Sand is waiting and four times the idle time goes by, so the lock is the one thing that keeps
  // the worker from walking.
  Seconds(2);
  EXPECT_FALSE(mover.IsMoving()) << "a locked worker stays out of sight";
  EXPECT_FALSE(worker.modelTrans->activeSelf());

  worker.Unlock();
  Seconds(0.4);
  EXPECT_FALSE(mover.IsMoving()) << "idle for its working time first";
  // Counted from the unlock, the walk out lasts from about 0.5 s to 1.5 s and the way back from
  // 1.5 s to 2.5 s. The checks at 0.6, 1.7 and 2.7 s fall well inside the two walks and the pause
  // after them, so a frame more or less doesn't matter.
  Seconds(0.2);
  EXPECT_TRUE(mover.IsMoving());
  EXPECT_TRUE(worker.isCarrying) << "to the building with a load";
  EXPECT_TRUE(worker.modelTrans->activeSelf());
  Seconds(1.1);
  EXPECT_TRUE(mover.IsMoving());
  EXPECT_FALSE(worker.isCarrying) << "back empty";
  Seconds(1.0);
  EXPECT_FALSE(mover.IsMoving());
  EXPECT_NEAR(workerObject.transform().position().x, 0.0f, 1e-4f);
  EXPECT_EQ(generator.GetGeneratedSandCount(), 5) << "the walk is only a show";

  generator.ReduceGeneratedSandInCount(5);
  // With sand left, the next walk would run from about 3.0 s to 5.0 s. This check comes at 4.7 s,
  // so a walk that had started would still be under way.
  Seconds(2);
  EXPECT_FALSE(mover.IsMoving()) << "no sand waiting, no walk";
}

}  // namespace
}  // namespace game::testing
