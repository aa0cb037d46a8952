// The sand cleaner: its period, hand-ins that take only what fits, batches of N pieces per clean unit, the
// notification for a finished load, what an absence credits (never more than the pieces inside), the time
// left, and a period that cannot be.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_text.h"
#include "game/digging/player_shovel_resources_storage.h"
#include "game/economy/currency.h"
#include "game/ground/save_system.h"
#include "game/services/notifications_manager.h"
#include "game/toolkit/prefs.h"
#include "game/zones/gui_sand_cleaner_panel.h"
#include "game/zones/zone_sand_cleaner_handler.h"
#include "game/zones/zone_stats.h"
#include "zones_fixture.h"

namespace game::testing {
namespace {

using C = ZoneSandCleanerHandler;

// Runs a cleaner with a notification manager whose requests end up in a recording scheduler, so a
// test can read what would have been shown to the player.
class SandCleanerTest : public ZonesFixture {
 protected:
  SandCleanerTest() { NotificationsManager::Instance = &notifications; }
  // The static pointer refers to a member of this fixture, so it is cleared before that member is
  // destroyed.
  ~SandCleanerTest() override { NotificationsManager::Instance = nullptr; }

  // Without a capacity table the cleaner holds 100 pieces at level 0, the number the cases below
  // are built on.
  C& BoughtCleaner(std::vector<ZoneUpgradeValue> capacity = {}) {
    Plot plot = BoughtPlot("Clean");
    C& cleaner = MakeCleaner(plot, capacity);
    Step();
    return cleaner;
  }
  // Saves `inside` pieces in a bought cleaner, closes it, moves the clock by `away` and opens it again.
  C& ReopenWith(int inside, double away) {
    C& cleaner = BoughtCleaner();
    cleaner.insideMeshParticlesCount = inside;
    // The timer is started before the save, so the stored target lies one full period after the
    // moment of closing.
    cleaner.ChangeTimersTime(false);
    cleaner.Save();
    Destroy(cleaner);
    Step();
    clock->Advance(away);
    // The first plot is still in the scene, so the reopened cleaner gets a plot under another
    // name.
    Plot again = BoughtPlot("Clean2");
    // No frame runs before the return, so the caller sees exactly what loading credited.
    return MakeCleaner(again);
  }

  // Declared before the manager that holds its address, so it is built first and destroyed last.
  RecordingNotificationScheduler scheduler;
  NotificationsManager notifications{&scheduler};
};

TEST_F(SandCleanerTest, AFullLoadIsRefinedInTheConfiguredTimeAndTheNotificationSaysWhen) {
  LoadBox vehicle = MakeVehicle(200, 120);
  C& cleaner = BoughtCleaner();
  EXPECT_EQ(cleaner.GetCurrentCapacity(), 100);
  // N is 10 pieces per unit, the capacity is 100 and a full load takes 480 minutes, so one unit
  // takes a tenth of 28800 s.
  EXPECT_FLOAT_EQ(cleaner.GetUnitSeconds(), 2880.0f) << "10 / 100 x 480 x 60";
  cleaner.AddInsideMeshParticlesInCount(100);
  EXPECT_EQ(cleaner.GetInsideMeshParticlesCount(), 100);
  EXPECT_EQ(vehicle.storage->GetFilledCellsCount(), 20);
  ASSERT_EQ(scheduler.scheduled.size(), 1u);
  const LocalNotification& n = scheduler.scheduled.back();
  EXPECT_EQ(n.id, 2);
  EXPECT_EQ(n.body, "Enrichment is done! Renew your production!");
  // A full load is 10 units of 2880 s, which is 28800 s or 8 hours from the hand-in, given in
  // local time.
  EXPECT_EQ(n.deliveryLocal, clock->LocalNow() + 28800 * vl::kTicksPerSecond);
  EXPECT_EQ(scheduler.cancelled, std::vector<int>{2}) << "the newest schedule replaces the pending one";

  // Each round stops half a second short of the period and then completes it, which pins the
  // moment a unit appears as well as the number of units.
  for (int unit = 1; unit <= 10; ++unit) {
    clock->Advance(2879.5);
    Step();
    EXPECT_EQ(cleaner.GetGeneratedCleanSandCount(), unit - 1);
    clock->Advance(0.5);
    Step();
    EXPECT_EQ(cleaner.GetGeneratedCleanSandCount(), unit);
    EXPECT_EQ(cleaner.GetInsideMeshParticlesCount(), 100 - unit * 10) << "N pieces per unit";
  }
  clock->Advance(10000);
  Step();
  EXPECT_EQ(cleaner.GetGeneratedCleanSandCount(), 10) << "an empty cleaner makes nothing";
}

// The two kinds of shortage differ: too little room takes the part that fits, while too few
// carried pieces refuse the whole hand-in even though the cleaner has room for them.
TEST_F(SandCleanerTest, AHandInTakesOnlyWhatFits) {
  struct Case {
    int inside, carried, handIn;
    int insideAfter, carriedAfter;
    const char* logged;
  } const cases[] = {
      {0, 30, 20, 20, 10, nullptr},
      {95, 30, 20, 100, 25, nullptr},  // 5 fit: 15 stay in the vehicle
      {100, 30, 20, 100, 30, "Capacity limit reached"},
      {0, 10, 20, 0, 10, "Not enough meshParticles count! player have only : 10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inside);
    LoadBox vehicle = MakeVehicle(200, c.carried);
    C& cleaner = BoughtCleaner();
    // Written directly, so a case does not depend on the count the previous case left in the
    // store.
    cleaner.insideMeshParticlesCount = c.inside;
    // CanHandIn is true only if the whole batch would go in. With 95 inside, 5 of 20 fit, so it
    // says no although the hand-in below still moves those 5.
    EXPECT_EQ(cleaner.CanHandIn(c.handIn), c.insideAfter - c.inside == c.handIn);
    vl::LogCapture log;
    cleaner.AddInsideMeshParticlesInCount(c.handIn);
    EXPECT_EQ(cleaner.GetInsideMeshParticlesCount(), c.insideAfter);
    EXPECT_EQ(vehicle.storage->GetFilledCellsCount(), c.carriedAfter);
    if (c.logged) {
      EXPECT_TRUE(log.Contains(c.logged));
    }
    Seconds(2);  // the handed-in units land and go back to their pool
    // Checked again after the flight because the pieces must leave the vehicle once, at the
    // hand-in, and not a second time on landing.
    EXPECT_EQ(vehicle.storage->GetFilledCellsCount(), c.carriedAfter);
    Destroy(cleaner);
    scene().Destroy(*vehicle.object);
    // The next case buys the plot "Clean" again, so what is stored under its name is removed
    // first.
    prefs().DeleteKey("Clean_key");
    Step();
  }
}

TEST_F(SandCleanerTest, CleanUnitsComeInBatchesOfNPiecesAndNeverOutnumberThem) {
  C& cleaner = BoughtCleaner();
  cleaner.insideMeshParticlesCount = 5;
  cleaner.ChangeTimersTime(false);
  // 100000 s is more than 34 periods of 2880 s, so time is not what holds production back here.
  clock->Advance(100000);
  Step();
  EXPECT_EQ(cleaner.GetGeneratedCleanSandCount(), 0) << "fewer than N pieces make nothing";
  EXPECT_EQ(cleaner.GetInsideMeshParticlesCount(), 5);

  cleaner.insideMeshParticlesCount = 40;
  cleaner.generatedCleanSandCount = 3;  // uncollected
  // The cost is 1 x 10 pieces for the unit being added, not 4 x 10 for the total that then lies
  // there.
  cleaner.AddGeneratedCleanSandInCount(1);
  EXPECT_EQ(cleaner.GetGeneratedCleanSandCount(), 4);
  EXPECT_EQ(cleaner.GetInsideMeshParticlesCount(), 30) << "only the new unit takes pieces";
  // Ten units would need 100 pieces. The 30 left allow 30 / 10 = 3, so the count goes from 4 to 7.
  cleaner.AddGeneratedCleanSandInCount(10);
  EXPECT_EQ(cleaner.GetGeneratedCleanSandCount(), 7) << "30 pieces make 3 units, not 10";
  EXPECT_EQ(cleaner.GetInsideMeshParticlesCount(), 0);
}

// The credit is bounded twice, by the time of one full load and by the pieces inside. An hour
// gives 3600 / 2880 = 1.25, so one unit, and 25 pieces give two units with 5 pieces left over.
TEST_F(SandCleanerTest, AnAbsenceCreditsUnitsForAtMostTTimeAndThePiecesInside) {
  struct Case {
    const char* name;
    int inside;
    double away;
    int atLoad, insideAfter;
  } const cases[] = {
      {"twelve hours, full", 100, 12 * 3600, 10, 0},  // capped at T = 8 h: 28800 / 2880
      {"an hour", 100, 3600, 1, 90},
      {"a quarter load, eight hours", 25, 8 * 3600, 2, 5},  // 25 pieces make 2 units, whatever the time
      {"clock set back", 100, -7200, 0, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The statistics are shared across cases, so they are reset for the total below to belong to
    // this case alone.
    ZoneStats::Get().Reset();
    // Adding one period makes the case's time count from the saved target. For the clock set back
    // this gives -7200 + 2880 = -4320 s, still before the save.
    C& cleaner = ReopenWith(c.inside, c.away + 2880);  // the saved target is one period after the save
    EXPECT_EQ(cleaner.GetGeneratedCleanSandCount(), c.atLoad);
    EXPECT_EQ(cleaner.GetInsideMeshParticlesCount(), c.insideAfter);
    EXPECT_EQ(cleaner.producedOffline, c.atLoad);
    EXPECT_EQ(ZoneStats::Get().cleanerProducedOffline, c.atLoad);
    Destroy(cleaner);
    Step();
    // Otherwise the first cleaner of the next case would load the times and counts of this one.
    for (const char* key : {C::kStartKey, C::kTargetKey, C::kCountKey, C::kInsideKey})
      SaveSystem::DeleteKey(key);
  }
}

TEST_F(SandCleanerTest, TheTimeLeftReadsInHoursMinutesAndSeconds) {
  C& cleaner = BoughtCleaner();
  // 450 minutes are 7.5 hours, and the text drops the half hour instead of rounding up. The
  // cleaner is empty here, which selects this sentence over the time left.
  cleaner.timeToTransformInMinutes = 450;
  EXPECT_EQ(cleaner.GetRemainingTimeAsString(), "Maximum capacity is always refined in 7h");
  cleaner.timeToTransformInMinutes = 480;
  cleaner.insideMeshParticlesCount = 100;
  cleaner.ChangeTimersTime(false);
  cleaner.isShowSeconds = true;
  // Full time 28800 s, 28800 s for the pieces inside, 3725 s passed since the target: 3725 s left.
  clock->Advance(2880.0 + 3725.0);
  // 3725 s is 1 x 3600 + 2 x 60 + 5. No frame runs after the clock moves, so the 100 pieces are
  // still inside when the text is made.
  EXPECT_EQ(cleaner.GetRemainingTimeAsString(), "TIME LEFT: 1h 2m 5 sec");
  cleaner.isShowSeconds = false;
  EXPECT_EQ(cleaner.GetRemainingTimeAsString(), "TIME LEFT: 1h 2m");
  // The panel formats into one kept buffer: the new text replaces a longer one wholly.
  std::string kept = "Maximum capacity is always refined in 7h";
  cleaner.WriteRemainingTime(kept);
  EXPECT_EQ(kept, "TIME LEFT: 1h 2m");
}

TEST_F(SandCleanerTest, APeriodThatCannotBeProducesNothingAndSaysSoOnce) {
  struct Case {
    int n;
    std::vector<ZoneUpgradeValue> capacity;
  };
  // The period is N / capacity x minutes x 60, so N of 0 gives zero, N of -1 gives a negative
  // period, and a capacity of 0 leaves nothing to divide by. The three share one report.
  const Case cases[] = {{0, {}}, {-1, {}}, {10, Track({{0, 10}})}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    C& cleaner = BoughtCleaner(c.capacity);
    cleaner.meshParticlesToTransformCount = c.n;
    cleaner.insideMeshParticlesCount = 50;
    vl::LogCapture log;
    cleaner.ChangeTimersTime(false);
    // Several frames meet the same bad period, so a report made per frame would show up as a count
    // above one.
    for (int i = 0; i < 5; ++i) {
      clock->Advance(100000);
      Step();
    }
    EXPECT_EQ(cleaner.GetGeneratedCleanSandCount(), 0);
    EXPECT_EQ(cleaner.GetRemainingTimeAsString(), "TIME LEFT: 0h 0m") << "no time to wait for";
    int reports = 0;
    for (const vl::LogEntry& e : log.Entries())
      reports += e.text.find("the sand cleaner's period is not positive") != std::string::npos;
    EXPECT_EQ(reports, 1);
    Destroy(cleaner);
    Step();
    prefs().DeleteAll();  // the next case starts from a fresh install
  }
}

TEST_F(SandCleanerTest, UpgradesAreStoredWithTheirCoinsAndSurviveARestart) {
  C& cleaner = BoughtCleaner();
  coins().SetCount(500);
  cleaner.UpgradeCapacity(false, false);
  cleaner.UpgradeEfficiency(false, false);
  // The two upgrades together cost exactly the 500 coins.
  EXPECT_EQ(coins().Count(), 0);
  EXPECT_EQ(SaveSystem::Load<int32_t>(C::kCapacityLevelKey, 0), 1);
  EXPECT_EQ(SaveSystem::Load<int32_t>(C::kEfficiencyLevelKey, 0), 1);
  // 20 pieces make 20 / 10 = 2 units, and the 25 percent bonus on them rounds down to 0. With 40
  // pieces it is 4 units plus a bonus of 1, which gives 5.
  EXPECT_EQ(cleaner.GetTransformedCountWithEfficiency(20), 2) << "floor(0.25 x 2) + 2";
  EXPECT_EQ(cleaner.GetTransformedCountWithEfficiency(40), 5);
  // Nothing calls Save after the upgrades, so loading here reads only what the upgrades stored
  // themselves.
  cleaner.Load();
  EXPECT_EQ(cleaner.capacityUpgrades.currentLevel, 1);
  EXPECT_EQ(cleaner.efficiencyUpgrades.currentLevel, 1);
  EXPECT_EQ(cleaner.GetCurrentCapacity(), 200);
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

// Presses the hand-in button through the real panel. The batch size is left at its default, which
// the click shows to be 20 pieces.
TEST_F(SandCleanerTest, AHandInButtonIsPressableExactlyWhenTheBatchIsCarriedAndFits) {
  LoadBox vehicle = MakeVehicle(200, 30);
  C& cleaner = BoughtCleaner();
  scene().BeginConstruction();
  vl::GameObject& object = scene().CreateGameObject("CleanerPanel");
  auto& panel = object.AddComponent<GuiSandCleanerPanel>();
  panel.rootTrans = &scene().CreateGameObject("Root", &object.transform());
  vl::GameObject& buttonObject = scene().CreateGameObject("Add20", &panel.rootTrans->transform());
  auto& add = buttonObject.AddComponent<GuiSandGenerationAddMPButton>();
  add.button = &buttonObject.AddComponent<vl::UiButton>();
  add.outCountLabel = &scene().CreateGameObject("Out", &buttonObject.transform()).AddComponent<vl::UiText>();
  // The references are wired before EndConstruction, so the components find them set when
  // construction closes.
  add.sandCleanerPanel = &panel;
  scene().EndConstruction();
  Step();
  cleaner.PlayerEnterCleaner();
  ASSERT_TRUE(panel.IsShown());
  Step();  // the button starts as its root shows
  ASSERT_EQ(panel.addMPButtons.size(), 1u) << "the button registered once";
  // The label counts clean units and not pieces: 20 / 10 = 2.
  EXPECT_EQ(add.outCountLabel->text, "2");
  struct Case {
    // The edge lies at 80, since 80 + 20 fills the capacity of 100 exactly and 81 + 20 would
    // exceed it. The vehicle carries 30 pieces throughout, so room alone decides.
    int inside;
    bool pressable;
  } const cases[] = {{0, true}, {80, true}, {81, false}, {100, false}};
  for (const Case& c : cases) {
    cleaner.insideMeshParticlesCount = c.inside;
    // The count is written directly to the field, so the button has to be told to look again.
    add.Refresh();
    EXPECT_EQ(add.button->interactable, c.pressable) << c.inside;
  }
  cleaner.insideMeshParticlesCount = 0;
  add.Refresh();
  EXPECT_TRUE(add.button->Click());
  EXPECT_EQ(cleaner.GetInsideMeshParticlesCount(), 20);
  EXPECT_EQ(vehicle.storage->GetFilledCellsCount(), 10);
  // No Refresh is called after the click, so the button updates itself when its hand-in changes
  // the load.
  EXPECT_FALSE(add.button->interactable) << "10 pieces left in the vehicle";
  EXPECT_EQ(scheduler.scheduled.size(), 1u);
  cleaner.PlayerLeaveCleaner();
  EXPECT_FALSE(panel.IsShown());
}

}  // namespace
}  // namespace game::testing
