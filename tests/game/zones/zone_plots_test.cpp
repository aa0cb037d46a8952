// Zone plots: unlocking by completed levels with the camera show once, buying for coins, the plot's looks,
// the panel's texts, and two overlapping plots sharing the vehicle's link.
#include <gtest/gtest.h>

#include "engine/core/alloc_counter.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/digging/vehicle/player_controller.h"
#include "game/economy/coins_spent.h"
#include "game/economy/currency.h"
#include "game/meta/tutorial.h"
#include "game/presentation/camera/camera_manager.h"
#include "game/toolkit/prefs.h"
#include "game/zones/gui_zone_info.h"
#include "game/zones/plot_effects.h"
#include "game/zones/zone_locker.h"
#include "game/zones/zone_saler.h"
#include "game/zones/zone_stats.h"
#include "zones_fixture.h"

namespace game::testing {
namespace {

// Builds the panel only for the tests that check it; plots bring their own looks and price bubble.
class ZonePlotsTest : public ZonesFixture {
 protected:
  // The zone panel with its blocks and labels.
  GuiZoneInfo& MakePanel() {
    scene().BeginConstruction();
    vl::GameObject& root = scene().CreateGameObject("ZonePanel");
    auto& panel = root.AddComponent<GuiZoneInfo>();
    auto text = [&](const char* name, vl::GameObject& parent) {
      return &scene().CreateGameObject(name, &parent.transform()).AddComponent<vl::UiText>();
    };
    vl::GameObject& locked = scene().CreateGameObject("Locked", &root.transform());
    vl::GameObject& sale = scene().CreateGameObject("Sale", &root.transform());
    panel.lockedBlock = &locked;
    panel.saleBlock = &sale;
    panel.zoneHeaderLabel = text("Header", locked);
    panel.unlockTypeLabel = text("Type", locked);
    panel.requiredLevelLabel = text("Required", locked);
    panel.unlockProgressLabel = text("Progress", locked);
    panel.unlockProgressImageFiller =
        &scene().CreateGameObject("Filler", &locked.transform()).AddComponent<vl::UiImage>();
    panel.saleZoneHeaderLabel = text("SaleHeader", sale);
    panel.priceLabel = text("Price", sale);
    panel.zoneSaleButton = &scene().CreateGameObject("Buy", &sale.transform()).AddComponent<vl::UiButton>();
    panel.closeButton = &scene().CreateGameObject("Close", &root.transform()).AddComponent<vl::UiButton>();
    scene().EndConstruction();
    Step();
    return panel;
  }
};

TEST_F(ZonePlotsTest, WinsUnlockTheZoneAndTheReachingLevelShowsItOnceWithTheCamera) {
  struct Case {
    int wins;
    bool lockedAtStart;  // as the level registry checks it, the camera show allowed
    int cameraVisits;
  } const cases[] = {
      {2, true, 0},   // one win short
      {3, true, 1},   // the level that reaches it: locked until the camera has visited
      {4, false, 0},  // reached earlier: unlocked without a show
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wins);
    SetWins(c.wins);
    scene().BeginConstruction();
    vl::GameObject& rig = scene().CreateGameObject("Rig");
    auto& camera = rig.AddComponent<CameraManager>();
    scene().EndConstruction();
    Plot plot = MakePlot("Gen", 500, 3);
    vl::GameObject& effect = scene().CreateGameObject("Effect", &plot.locker->transform());
    effect.SetActive(false);
    plot.locker->buildedParticleSystem = &effect;

    plot.locker->CheckIsLocked(true);
    EXPECT_EQ(plot.locker->GetCurrentValue(), c.wins);
    EXPECT_EQ(plot.locker->GetIsLocked(), c.lockedAtStart);
    EXPECT_EQ(camera.cameraReplaceQueue.Count(), c.cameraVisits);
    plot.locker->CheckIsLocked(true);
    EXPECT_EQ(camera.cameraReplaceQueue.Count(), c.cameraVisits) << "the show plays once per scene";
    if (c.cameraVisits > 0) {
      plot.locker->CheckIsLocked(false);
      EXPECT_TRUE(plot.locker->GetIsLocked()) << "entering the plot does not cut the show short";
      // No frame is stepped between the drop and the checks below: the unlock and its effect have
      // to happen inside the call that ends the visit.
      camera.cameraReplaceQueue.Drop();  // the visit arrives
      EXPECT_FALSE(plot.locker->GetIsLocked());
      EXPECT_TRUE(effect.activeSelf()) << "the built effect plays as it unlocks";
    }
    // Not lockedAtStart: at 3 wins that was true, but the visit has since unlocked the zone, so 3
    // < 3 is false and the shadow look is expected instead of the placeholder.
    const bool locked = c.wins < 3;
    EXPECT_EQ(plot.placeholder->activeSelf(), locked);
    EXPECT_EQ(plot.shadow->activeSelf(), !locked);
    EXPECT_FALSE(plot.building->activeSelf());
    Step();
    EXPECT_EQ(plot.bubble->IsShown(), !locked) << "the price shows exactly while the zone is offered";
    // Each case builds its own rig and plot. Destroy takes effect at the end of a frame, so
    // without the Step the next case would start beside the old camera and plot.
    Destroy(*plot.locker);
    Destroy(camera);
    Step();
  }
}

TEST_F(ZonePlotsTest, WithoutACameraTheReachingLevelUnlocksAtOnce) {
  SetWins(3);
  scene().BeginConstruction();
  auto& camera = scene().CreateGameObject("Rig").AddComponent<CameraManager>();
  scene().EndConstruction();
  Destroy(camera);  // gone before the zone asks: the show is skipped, not sent to a dead camera
  Step();
  Plot plot = MakePlot("Gen", 500, 3);
  plot.locker->CheckIsLocked(true);
  EXPECT_FALSE(plot.locker->GetIsLocked());
  EXPECT_FALSE(plot.locker->IsCameraShowPending());
  Destroy(*plot.locker);
  Step();
}

// The plot costs 500 and needs 1 win. 650 coins leave 150, while 5000 coins with 0 wins stay 5000,
// because the lock holds whatever the balance.
TEST_F(ZonePlotsTest, APurchaseTakesThePriceAndStoresTheZoneInTheSameFrame) {
  struct Case {
    int coins;
    int wins;
    bool bought;
  } const cases[] = {
      {499, 1, false},  // one coin short
      {500, 1, true},   // exactly the price: 0 left
      {650, 1, true},
      {5000, 0, false},  // still locked: coins cannot buy it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.coins);
    SetWins(c.wins);
    coins().SetCount(c.coins);
    // These two totals outlive a plot, so they go back to zero for each case; otherwise the second
    // purchase would read 1000 spent and 2 zones bought.
    ResetCoinsSpent();
    ZoneStats::Get().Reset();
    Plot plot = MakePlot("Shore", 500, 1);
    Step();
    plot.locker->CheckIsLocked(false);
    // Commits the wins and coins set up above, which leaves the 2 changes counted after the sale
    // as the sale's own.
    prefs().Save();
    EXPECT_EQ(plot.saler->TrySale(false), c.bought);
    EXPECT_EQ(plot.saler->GetIsSaled(), c.bought);
    EXPECT_EQ(coins().Count(), c.bought ? c.coins - 500 : c.coins);
    EXPECT_EQ(prefs().GetInt("Shore_key", 0), c.bought ? 1 : 0);
    if (c.bought) {
      EXPECT_EQ(prefs().pendingChanges(), 2u) << "the key and the coins wait for the same commit";
      EXPECT_EQ(CoinsSpent(), 500);
      EXPECT_EQ(ZoneStats::Get().zonesBought, 1);
      EXPECT_TRUE(plot.building->activeSelf());
      EXPECT_FALSE(plot.shadow->activeSelf());
      Step();
      EXPECT_FALSE(plot.bubble->IsShown()) << "no price over a bought zone";
      // On a bought zone TrySale answers true again without charging: from 650 the balance goes to
      // 150 and stays there.
      EXPECT_TRUE(plot.saler->TrySale(false));
      EXPECT_EQ(coins().Count(), c.coins - 500) << "bought once";
    } else {
      EXPECT_EQ(CoinsSpent(), 0);
    }
    Destroy(*plot.locker);
    // Every case reuses the id Shore. A key left at 1 would bring the next plot up already bought.
    prefs().DeleteKey("Shore_key");
    Step();
  }
}

// The purchase itself, in play: the zone's key is kept, the log line formatted on the stack.
TEST_F(ZonePlotsTest, APurchaseInPlayAllocatesNothing) {
  if (!vl::AllocationCountingAvailable()) GTEST_SKIP() << "built without allocation counting";
  SetWins(1);
  coins().SetCount(900);
  // The key made from this id has 31 characters, more than the common standard libraries keep
  // inside a std::string, so building it again during the sale would show up as an allocation.
  Plot plot = MakePlot("ALongZoneIdentityOnTheShore", 500, 1);
  Step();
  plot.locker->CheckIsLocked(false);
  prefs().SetInt("ALongZoneIdentityOnTheShore_key", 0);  // the key exists, as after an earlier session
  prefs().Save();
  const uint64_t before = vl::ThreadAllocationCount();
  EXPECT_TRUE(plot.saler->TrySale(false));
  EXPECT_EQ(vl::ThreadAllocationCount() - before, 0u);
  EXPECT_EQ(prefs().GetInt("ALongZoneIdentityOnTheShore_key", 0), 1);
}

TEST_F(ZonePlotsTest, TheZonesKeyFollowsItsIdentity) {
  Plot plot = MakePlot("Shore", 500, 1);
  EXPECT_EQ(plot.locker->GetPrefsKey(), "Shore_key");
  // An id that already ends in _key still gets the suffix, giving Cliffs_key_key. Returning to
  // Shore at the end shows that an earlier key is not left standing after the id has changed.
  for (const char* id : {"Cliffs", "Cliffs_key", "", "Shore"}) {
    plot.locker->lockerId = id;
    EXPECT_EQ(plot.locker->GetPrefsKey(), std::string(id) + "_key");
  }
}

TEST_F(ZonePlotsTest, AStoredPurchaseComesBackAndAZoneWithoutAPriceGetsTheDefault) {
  Plot bought = BoughtPlot("Old");
  EXPECT_TRUE(bought.saler->GetIsSaled());
  EXPECT_FALSE(bought.locker->GetIsLocked()) << "bought zones never lock";

  // No frame is stepped after MakePlot, so the default price and the report are due without one;
  // the capture therefore opens before the plot is made.
  vl::LogCapture log;
  Plot free = MakePlot("Free", 0);
  EXPECT_EQ(free.saler->GetSalePrice(), ZoneSaler::kDefaultSalePrice);
  EXPECT_TRUE(log.ContainsSubstring("PlotFree: ZoneSaler: salePrice 0 is not a price"));
}

TEST_F(ZonePlotsTest, ThePanelShowsWhatIsMissingOrOffersThePurchase) {
  MakeVehicle();
  GuiZoneInfo& panel = MakePanel();
  // One win of the 3 needed gives the text 1/3 and a fill of 0.3 (0.333 rounded to one decimal).
  // The required level is 4, the one reached after completing 3.
  SetWins(1);
  Plot far = MakePlot("Far", 500, 3);
  far.locker->zoneHeader = "Cleaner Hill";
  far.locker->PlayerEnterZone();
  EXPECT_TRUE(panel.IsLockedBlockShown());
  EXPECT_EQ(panel.zoneHeaderLabel->text, "Cleaner Hill");
  EXPECT_EQ(panel.unlockTypeLabel->text, "Completed Levels");
  EXPECT_EQ(panel.unlockProgressLabel->text, "1/3");
  EXPECT_EQ(panel.requiredLevelLabel->text, "Reach level 4");
  EXPECT_FLOAT_EQ(panel.unlockProgressImageFiller->fillAmount, 0.3f);
  far.locker->PlayerLeaveZone();
  Seconds(1);
  EXPECT_FALSE(panel.IsLockedBlockShown());

  coins().SetCount(499);
  Plot near = MakePlot("Near", 500, 1);
  near.locker->PlayerEnterZone();
  EXPECT_TRUE(panel.IsSaleBlockShown());
  EXPECT_EQ(panel.priceLabel->text, "500");
  EXPECT_FALSE(panel.zoneSaleButton->interactable) << "coins short as the block opens";
  near.locker->PlayerLeaveZone();
  Seconds(1);
  coins().SetCount(500);
  near.locker->PlayerEnterZone();
  EXPECT_TRUE(panel.zoneSaleButton->interactable);
  EXPECT_TRUE(panel.zoneSaleButton->Click());
  EXPECT_TRUE(near.saler->GetIsSaled());
  EXPECT_EQ(coins().Count(), 0);
  EXPECT_FALSE(panel.IsSaleBlockShown()) << "the purchase closes the block";
}

// A quarter is 2.5 tenths and goes down to the even 0.2, while three quarters is 7.5 tenths and
// goes up to the even 0.8. Rounding halves upwards would give 0.3 for the first.
TEST(ZonePanel, ProgressFillIsRoundedToOneDecimalTiesToEven) {
  struct Case {
    int current, needed;
    float fill;
  } const cases[] = {{1, 3, 0.3f}, {2, 3, 0.7f}, {1, 4, 0.2f}, {3, 4, 0.8f}, {0, 3, 0.0f}, {3, 3, 1.0f}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(UnlockProgressFill(c.current, c.needed), c.fill) << c.current;
}

TEST_F(ZonePlotsTest, LeavingOneOfTwoOverlappingPlotsKeepsTheOthersLink) {
  MakeVehicle();
  GuiZoneInfo& panel = MakePanel();
  SetWins(0);
  Tutorial::SetCompleted(true);  // without a win, the panel waits for the tutorial
  // Neither plot is unlocked or bought, so the link between vehicle and zone is all that changes.
  // The first plot entered holds it until it is left itself.
  Plot a = MakePlot("A", 500, 3);
  Plot b = MakePlot("B", 500, 3);
  a.locker->PlayerEnterZone();
  b.locker->PlayerEnterZone();
  EXPECT_EQ(controller->GetCurrentZoneLocker<ZoneLocker>(), a.locker) << "B changes nothing while on A";
  EXPECT_FALSE(b.locker->GetIsPlayerInside());
  // B never took the link, so its leave must not clear what it does not hold: that would drop A
  // from both the controller and the panel.
  b.locker->PlayerLeaveZone();
  EXPECT_EQ(controller->GetCurrentZoneLocker<ZoneLocker>(), a.locker) << "leaving B leaves A's link alone";
  EXPECT_EQ(panel.CurrentZone(), a.locker);
  EXPECT_TRUE(a.locker->GetIsPlayerInside());
  a.locker->PlayerLeaveZone();
  EXPECT_EQ(controller->GetCurrentZoneLocker<ZoneLocker>(), nullptr);
  EXPECT_EQ(panel.CurrentZone(), nullptr);
  EXPECT_FALSE(a.locker->GetIsPlayerInside());
}

TEST_F(ZonePlotsTest, TheBuyButtonWithoutAZoneIsReported) {
  GuiZoneInfo& panel = MakePanel();
  vl::LogCapture log;
  // No plot was entered, so the block is opened by hand and the panel has no zone to sell. The
  // click must end in a log entry rather than follow the missing zone.
  panel.saleBlock->SetActive(true);
  panel.zoneSaleButton->Click();
  EXPECT_TRUE(log.Contains("zoneSaleButton listener null ref exception"));
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

// The barrier goes at its count and beyond: with unlockCount 1 it stands at 0 wins and is inactive
// at 1 and 3. The wins are stored before each barrier is created, and one Step lets it check them.
TEST_F(ZonePlotsTest, ABarrierGoesForGoodOnceTheWinsReachItsCount) {
  struct Case {
    int wins;
    bool shown;
  } const cases[] = {{0, true}, {1, false}, {3, false}};
  for (const Case& c : cases) {
    SetWins(c.wins);
    scene().BeginConstruction();
    vl::GameObject& barrier = scene().CreateGameObject("Barrier", &level->transform());
    barrier.AddComponent<ObjectLocker>().unlockCount = 1;
    scene().EndConstruction();
    Step();
    EXPECT_EQ(barrier.activeSelf(), c.shown) << c.wins;
    scene().Destroy(barrier);
    Step();
  }
}

// Each callback adds its own power of ten, so the sum tells which moves finished: 1 for the first,
// 10 for the refused one, 100 for the override. The final 101 shows that the refused move never
// ran later either.
TEST_F(ZonePlotsTest, AMoveAskedForDuringAMoveWaitsUnlessItOverridesIt) {
  scene().BeginConstruction();
  auto& mover = scene().CreateGameObject("Chest", &level->transform()).AddComponent<ProcPosChanger>();
  scene().EndConstruction();
  int done = 0;
  mover.ReplaceSmoothlyTo(glm::vec3(0, 4, 0), [&] { ++done; });
  Step(10);
  mover.ReplaceSmoothlyTo(glm::vec3(8, 0, 0), [&] { done += 10; });
  EXPECT_GT(mover.GetPrevPosition().y, 0.0f) << "the position is remembered even when the move is refused";
  Seconds(1);
  EXPECT_EQ(done, 1);
  EXPECT_FLOAT_EQ(mover.transform().position().y, 4.0f);
  // Takes 0.4 s, of which the 5 frames use 0.1 s, so the next call meets a move still running.
  mover.ReplaceSmoothlyTo(glm::vec3(0, 0, 0), {}, 0.4f);
  Step(5);
  // The last argument makes this call replace the running move. Had it been refused, x would end
  // at 0 and the sum would stay 1.
  mover.ReplaceSmoothlyTo(
      glm::vec3(2, 0, 0), [&] { done += 100; }, 0.2f, true);
  Seconds(1);
  EXPECT_EQ(done, 101);
  EXPECT_FLOAT_EQ(mover.transform().position().x, 2.0f);
}

}  // namespace
}  // namespace game::testing
