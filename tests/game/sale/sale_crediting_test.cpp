// Where the coins of sold units go: the running total, crediting at the end of a run, each unit paid once,
// nothing lost when a run is cut short, gold pickups, and bad data.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/assets/instantiate.h"
#include "engine/assets/template_cache.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/components/mesh_renderer.h"
#include "game/digging/inner_cell.h"
#include "game/digging/mesh_particle_dummy.h"
#include "game/digging/plane_transforms_grid_generator.h"
#include "game/digging/resource_pools.h"
#include "game/digging/resource_transporter.h"
#include "game/digging/resources_options.h"
#include "game/economy/currency.h"
#include "game/sale/income_view.h"
#include "game/sale/pending_income.h"
#include "game/sale/resource_sale_handle.h"
#include "game/sale/sale_stats.h"
#include "game/upgrades/shop_view.h"
#include "sale_fixture.h"
#include "tests/support/temp_dir.h"

namespace game::testing {
namespace {

// Drives a sale zone with known loads and compares the coins in the currency, the coins still
// pending in the preferences store and the units left in the box. A test fills the box, builds the
// zone, runs a frame, calls PlayerEntered and then advances simulated time. Sold units are paid
// into PendingIncome until an IncomeView credits them, or straight into the currency when the zone
// has one and there is no view. With the fixture's 3 second duration and groups of ten, 25 units
// sell as 10, 10 and 5, a second apart, for 60, 60 and 30 coins.
constexpr int kBlue = 6;  // coins of a BLUE unit in the fixture's table (1 + its kind's number)

// ============================================== Running totals and crediting ===============================

struct CreditCase {
  const char* name;
  bool incomeView;
  std::vector<int> coinsAfterSteps;  // after each of the three steps of 25 units
};

class SaleCrediting : public SaleFixture, public ::testing::WithParamInterface<CreditCase> {};

// With a view the currency stays at 0 while the pending amount climbs through 60, 120 and 150;
// without one the same amounts reach the currency step by step. Comparing the sum of both with the
// run's total catches a coin that is counted in both places as well as one that is in neither.
TEST_P(SaleCrediting, TheRunningTotalRisesPerStepAndEveryCoinIsCreditedOnce) {
  const CreditCase& c = GetParam();
  FillBox(25);
  SaleZoneOptions options;
  options.incomeView = c.incomeView;
  ResourceSaleHandle& sale = MakeZone(options);
  Step();
  // Recording starts after the setup frame, so the log compared below holds what the run itself
  // sends.
  RecordBus({"IncomeUpdated", "SellingEnded"});

  sale.PlayerEntered();
  for (size_t k = 0; k < c.coinsAfterSteps.size(); ++k) {
    // The first group is sold inside PlayerEntered, before any time passes, so the waiting starts
    // with the second. Three steps over 3 seconds are 1 second apart, and the extra 0.01 carries
    // the clock past the boundary.
    if (k > 0) StepSeconds(1.01);
    ASSERT_EQ(steps.size(), k + 1);
    EXPECT_EQ(coins().Count(), c.coinsAfterSteps[k]) << "after step " << k;
    EXPECT_EQ(coins().Count() + PendingIncome::Count(), steps[k].runTotal) << "every sold coin is somewhere";
  }
  // The last group is followed by one more interval before the run ends, so SellingEnded and the
  // view's credit arrive in this second and not with the third step.
  StepSeconds(1.01);
  EXPECT_EQ(busLog, (std::vector<std::string>{"IncomeUpdated=60", "IncomeUpdated=120", "IncomeUpdated=150",
                                              "SellingEnded"}));
  EXPECT_EQ(coins().Count(), 25 * kBlue);
  EXPECT_EQ(PendingIncome::Count(), 0);
  if (c.incomeView) {
    EXPECT_EQ(incomeView->gain, 0);
    EXPECT_FALSE(incomeView->IsShown()) << "the badge goes with the end of the run";
  }

  // The next run counts from 0 again.
  sale.PlayerExited();
  // Five units are worth 30. A total carried over from the first run would be reported as 180.
  FillBox(5);
  sale.PlayerEntered();
  EXPECT_EQ(busLog.back(), "IncomeUpdated=30");
  StepSeconds(3.1);  // a single step: the run lasts the whole duration
  EXPECT_EQ(coins().Count(), 30 * kBlue);
  // The statistics add up over both runs, 150 + 30 = 180, unlike the running total, which starts
  // again.
  EXPECT_EQ(CollectSaleStats().coins, 30 * kBlue);
  EXPECT_EQ(CollectSaleStats().salesRuns, 2);
}

INSTANTIATE_TEST_SUITE_P(SaleZone, SaleCrediting,
                         ::testing::Values(CreditCase{"ThroughTheIncomeViewAtTheEnd", true, {0, 0, 0}},
                                           CreditCase{
                                               "StraightToTheCurrencyWithoutAView", false, {60, 120, 150}}),
                         [](const auto& info) { return std::string(info.param.name); });

// ============================================== Each unit paid once ========================================

struct CutCase {
  // The expected numbers count eleven units: ten in the box at the start and one that lands there
  // during the test.
  const char* name;
  bool leave;  // else the run stalls until the safety countdown and the late sweep
  int sold;
  int leftInBox;
};

class SalePaysOnce : public SaleFixture, public ::testing::WithParamInterface<CutCase> {};

// All ten stored units sell as one group on entry. What differs is the eleventh, which lands at
// about 6.5 s: after an exit at 0.5 s nobody sells it, so 10 units give 60 coins and one stays,
// while a run still waiting picks it up in the late sweep for 11 units and 66 coins.
TEST_P(SalePaysOnce, OnlyWhatTheVehicleCarriesIsSoldAndNothingTwice) {
  const CutCase& c = GetParam();
  ResourceSaleHandle& sale = MakeZone();
  // The sale point is raised so that the sold units are still in the air when the late one lands.
  // With short flights the run would be over before then and the late sweep would have nothing to
  // do.
  salePoint->transform().SetLocalPosition(glm::vec3(0.0f, 40.0f, 0.0f));  // flights last about 9 s
  FillBox(10);
  // A unit still flying into the top cell: it lands 6.5 s from now.
  InnerCell* landing = grid->innerCells[10];
  // The ten units already stored leave index 10 as the next cell, and starting beside that cell
  // makes the flight time depend on the 32.5 offset alone.
  MeshParticleDummy& late = MakeUnit(landing->position() + glm::vec3(32.5f, 0.0f, 0.0f), ResourceType::BLUE);
  ASSERT_TRUE(transporter->SendResourceDummyToStorage(late));
  // Units that are not the vehicle's: one in another building's grid, one flying somewhere else.
  scene().BeginConstruction();
  vl::GameObject& cleaner = scene().CreateGameObject("Cleaner");
  cleaner.transform().SetPosition(glm::vec3(-20.0f, 0.0f, 0.0f));
  auto& cleanerFloor = cleaner.AddComponent<vl::MeshRenderer>();
  auto& cleanerGrid = cleaner.AddComponent<PlaneTransformsGridGenerator>();
  cleanerGrid.targetPlaneTrans = &cleaner;
  cleanerGrid.targetPlaneMeshFilter = &cleanerFloor;
  cleanerGrid.isStartDelayDisabled = true;
  vl::GameObject& far = scene().CreateGameObject("Far");
  far.transform().SetPosition(glm::vec3(0.0f, 0.0f, 200.0f));
  scene().EndConstruction();
  // The grid is generated by hand because its first cell is used on the next line, before another
  // frame runs.
  cleanerGrid.GenerateGrid();
  MeshParticleDummy& stored = MakeUnit(cleanerGrid.innerCells[0]->position(), ResourceType::PINK);
  cleanerGrid.innerCells[0]->PutObjectInside(&stored, true);
  // Cell and unit have to know each other: the line above gives the cell its unit, this one gives
  // the unit its cell.
  stored.ConnectPlaneGridCell(cleanerGrid.innerCells[0]);
  MeshParticleDummy& elsewhere = MakeUnit(glm::vec3(0.0f, 0.0f, 10.0f), ResourceType::PINK);
  // The target is 190 units away along z, far enough for the unit to be in flight still when it is
  // checked after 8 seconds.
  elsewhere.ThrowTo(far.transform(), 1.0f, {}, {}, false);
  Step();

  sale.PlayerEntered();
  if (c.leave) {
    StepSeconds(0.5);
    sale.PlayerExited();
  }
  // Long enough for the landing at about 6.5 s and the sweep after it, but shorter than the
  // flights of about 9 s, so the sold units are paid for before they arrive.
  StepSeconds(8.0);
  EXPECT_EQ(coins().Count(), c.sold * kBlue);
  EXPECT_EQ(CollectSaleStats().soldUnits, c.sold);
  EXPECT_EQ(BoxUnits(), c.leftInBox);
  EXPECT_FALSE(sale.IsLateSweepPending());
  EXPECT_TRUE(stored.gameObject().activeInHierarchy());
  EXPECT_EQ(cleanerGrid.innerCells[0]->GetInnerObject(), &stored) << "another building's unit is not sold";
  EXPECT_TRUE(elsewhere.IsFlying()) << "a unit flying elsewhere is not sold";

  StepSeconds(4.0);  // the units sold in flight land on the sale point
  EXPECT_EQ(coins().Count(), c.sold * kBlue) << "a landing pays nothing more";
  EXPECT_EQ(PendingIncome::Count(), 0);
}

INSTANTIATE_TEST_SUITE_P(SaleZone, SalePaysOnce,
                         ::testing::Values(CutCase{"LeavingLeavesTheLandingUnitInTheBox", true, 10, 1},
                                           CutCase{"TheLateSweepSellsTheUnitThatLanded", false, 11, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// ============================================== Nothing lost when a run is cut short =======================

struct ShortCase {
  const char* name;
  // Runs after two of the three steps, with 20 units sold, 120 coins pending and 5 units still in
  // the box.
  std::function<void(SaleFixture&)> cut;
  int coins;
  int sold;
  int leftInBox;  // -1: the vehicle went with the level
};

class SaleCutShort : public SaleFixture, public ::testing::WithParamInterface<ShortCase> {
 public:
  // Test bodies reach the fixture's members through these.
  static vl::GameObject& LevelOf(SaleFixture& f) { return *static_cast<SaleCutShort&>(f).level; }
  // The cast is valid because the test body passes its own SaleCutShort object to cut; a plain
  // SaleFixture here would be undefined behaviour.
  static ResourceSaleHandle& ZoneOf(SaleFixture& f) { return *static_cast<SaleCutShort&>(f).zone; }
  static IncomeView& ViewOf(SaleFixture& f) { return *static_cast<SaleCutShort&>(f).incomeView; }
  static vl::Engine& EngineOf(SaleFixture& f) { return static_cast<SaleCutShort&>(f).engine; }
};

// Whether the last 5 units sell depends on the cut. Leaving the zone sells them at once and losing
// the view lets the run go on, both ending at 25 units and 150 coins; destroying the level,
// unloading or disabling the zone stops at 20 units and 120 coins. In no case may the 120 pending
// coins stay pending.
TEST_P(SaleCutShort, EverySoldUnitIsPaidOnceWhateverEndsTheRun) {
  const ShortCase& c = GetParam();
  FillBox(25);
  MakeZone();
  Step();
  zone->PlayerEntered();
  StepSeconds(1.01);  // two steps: 20 units sold, their coins pending
  ASSERT_EQ(steps.size(), 2u);
  ASSERT_EQ(PendingIncome::Count(), 20 * kBlue);

  c.cut(*this);
  Step(2);
  // Together with the 1.01 s before the cut this passes the 3 second duration, so a run that
  // survives the cut has reached its end.
  StepSeconds(2.0);
  EXPECT_EQ(coins().Count(), c.coins);
  EXPECT_EQ(PendingIncome::Count(), 0);
  // The statistics are read through a free function, which works even after the zone has been
  // destroyed.
  EXPECT_EQ(CollectSaleStats().soldUnits, c.sold);
  EXPECT_EQ(CollectSaleStats().coins, c.coins);
  // The box, the zone and the transporter may be touched only in here: with -1 the level is gone
  // and the fixture's pointers to them no longer lead to live objects.
  if (c.leftInBox >= 0) {
    EXPECT_EQ(BoxUnits(), c.leftInBox);
    if (!zone->enabled()) {
      // A run that is switched off must give the transport back, or the vehicle could not load
      // units afterwards.
      EXPECT_TRUE(transporter->GetIsMeshParticlesTransportEnabled());
    }
    EXPECT_EQ(c.sold + BoxUnits(), 25) << "a unit is either sold or still carried";
  }
}

INSTANTIATE_TEST_SUITE_P(
    SaleZone, SaleCutShort,
    ::testing::Values(
        ShortCase{"LeavingTheZone", [](SaleFixture& f) { SaleCutShort::ZoneOf(f).PlayerExited(); },
                  25 * kBlue, 25, 0},
        ShortCase{"ARestartDestroysTheLevel",
                  [](SaleFixture& f) { SaleCutShort::LevelOf(f).scene().Destroy(SaleCutShort::LevelOf(f)); },
                  20 * kBlue, 20, -1},
        ShortCase{"QuittingUnloadsTheScene",
                  [](SaleFixture& f) { SaleCutShort::EngineOf(f).scenes().UnloadAll(); }, 20 * kBlue, 20, -1},
        ShortCase{"TheZoneIsDisabled", [](SaleFixture& f) { SaleCutShort::ZoneOf(f).SetEnabled(false); },
                  20 * kBlue, 20, 5},
        ShortCase{"TheIncomeViewGoesMidRun",
                  [](SaleFixture& f) {
                    IncomeView& view = SaleCutShort::ViewOf(f);
                    view.scene().Destroy(view.gameObject());
                  },
                  25 * kBlue, 25, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A crash: nothing runs after the last automatic save, so the file must already hold every sold coin.
// The folder comes first among the bases: the fixture opens its store in it and closes it before it goes.
struct CrashFolder {
  vl::test::TempDir folder{"vl_sale_crash"};
};

class SaleCrash : private CrashFolder, public SaleFixture {
 protected:
  SaleCrash() : SaleFixture(vl::PreferencesStore::Open(File()).store) {}
  std::filesystem::path File() const { return folder / vl::PreferencesStore::kFileName; }
  // Opens the file a second time, read-only, so the values are those committed to disk and not the
  // ones the running store holds in memory. A file that cannot be opened gives -1 for both, which
  // matches no expected pair.
  std::pair<int, int> CoinsAndPendingOnDisk() const {
    auto disk = vl::PreferencesStore::Open(File(), vl::PreferencesStore::OpenMode::ReadOnly).store;
    EXPECT_NE(disk, nullptr);
    if (!disk) return {-1, -1};
    return {disk->GetInt("Currency.Coins"), disk->GetInt(PendingIncome::kPrefsKey)};
  }
};

// The amounts are read at two saves: mid-run, with 20 units sold, the file holds 0 coins and 120
// pending; after the run it holds 150 and 0. A save that caught one of the two changes without the
// other would lose coins or pay them twice at the next start.
TEST_F(SaleCrash, TheSavedStoreHoldsTheCoinsOfUnitsThatLeftTheVehicle) {
  ASSERT_NE(store, nullptr);
  FillBox(25);
  MakeZone();
  Step();
  zone->PlayerEntered();
  StepSeconds(1.01);
  store->Save();  // the store's own interval commit
  EXPECT_EQ(CoinsAndPendingOnDisk(), std::make_pair(0, 20 * kBlue))
      << "sold but not yet credited: pending on disk";

  StepSeconds(2.0);
  store->Save();
  EXPECT_EQ(CoinsAndPendingOnDisk(), std::make_pair(25 * kBlue, 0))
      << "credited and no longer pending, together";
}

// ============================================== The income view ============================================

using IncomeViewTest = SaleFixture;

TEST_F(IncomeViewTest, CreditsCoinsLeftPendingByAnEarlierStart) {
  // Must come before the view is made, since the credit for an earlier start happens while the
  // view starts up.
  PendingIncome::Add(35);
  vl::LogCapture log;
  MakeIncomeView();
  EXPECT_EQ(coins().Count(), 35);
  EXPECT_EQ(PendingIncome::Count(), 0);
  EXPECT_TRUE(log.Contains("Hud: credited 35 coins of an earlier unfinished sale"));
}

// Both views show a gain of 60, but the currency must end at 60 and not at 120. The first view
// comes from MakeZone, so the order of the two Make calls decides which one credits.
TEST_F(IncomeViewTest, ASecondViewShowsTheIncomeButOnlyTheFirstCreditsIt) {
  FillBox(10);
  MakeZone();
  vl::LogCapture log;
  IncomeView& second = MakeIncomeView("Hud2");
  EXPECT_TRUE(log.Contains("Hud2: a second IncomeView; 'Hud' credits the income, this one only shows it"));
  Step();
  zone->PlayerEntered();
  EXPECT_EQ(incomeView->gain, 10 * kBlue);
  EXPECT_EQ(second.gain, 10 * kBlue);
  StepSeconds(3.1);  // one step of ten: the run ends after the whole duration
  EXPECT_EQ(coins().Count(), 10 * kBlue);
}

// A shop category that counts its refreshes and what the coins were at each.
class CountingCategory : public BaseShopCategoryPresenter {
 public:
  // Notes the balance at the moment of the refresh, so the test can tell a refresh before the
  // credit from one after it. Without a currency it notes -1.
  void UpdateItemsInfo() override { coinsSeen.push_back(coins ? coins->Count() : -1); }
  Currency* coins = nullptr;
  std::vector<int> coinsSeen;
};

// The expected list is a single 60. A refresh sent before the credit would add a 0, and a repeated
// one a second 60.
TEST_F(IncomeViewTest, CreditedCoinsRefreshTheShopOnceTheyAreIn) {
  vl::GameObject& shopObject = scene().CreateGameObject("Shop");
  auto& category = shopObject.AddComponent<CountingCategory>();
  category.coins = &coins();
  auto& shop = shopObject.AddComponent<ShopView>();
  shop._categories.push_back(&category);
  FillBox(10);
  MakeZone();
  Step();
  zone->PlayerEntered();
  StepSeconds(3.1);
  EXPECT_EQ(category.coinsSeen, std::vector<int>{10 * kBlue}) << "one refresh, after the run's coins arrived";
  // With nothing pending, a further GetGain must not reach the shop at all.
  incomeView->GetGain();
  EXPECT_EQ(category.coinsSeen.size(), 1u) << "nothing credited, nothing to refresh";
}

// The second pickup at 0.5 s restarts the one second wait. At 1.4 s the first pickup is more than
// a second old yet nothing is credited; at 1.6 s, 1.1 s after the second, all 12 coins arrive.
// Both pickups share one SellingStarted and one SellingEnded.
TEST_F(IncomeViewTest, GoldPickupsWithinASecondShowTogetherAndAreCreditedASecondAfterTheLast) {
  IncomeView& view = MakeIncomeView();
  RecordBus({"SellingStarted", "IncomeUpdated", "SellingEnded"});
  view.AddValueToGroup(5);
  StepSeconds(0.5);
  view.AddValueToGroup(7);
  EXPECT_EQ(view.gain, 12);
  EXPECT_TRUE(view.IsShown());
  StepSeconds(0.9);
  EXPECT_EQ(coins().Count(), 0);
  EXPECT_EQ(PendingIncome::Count(), 12) << "already safe in the store";
  StepSeconds(0.2);
  EXPECT_EQ(coins().Count(), 12);
  EXPECT_EQ(PendingIncome::Count(), 0);
  EXPECT_EQ(view.currentGroupValue, 0);
  EXPECT_EQ(busLog, (std::vector<std::string>{"SellingStarted", "IncomeUpdated=5", "IncomeUpdated=12",
                                              "SellingEnded"}));
}

TEST_F(IncomeViewTest, GoldPickedUpDuringASaleIsCreditedOnce) {
  FillBox(25);
  MakeZone();
  Step();
  zone->PlayerEntered();
  StepSeconds(0.5);
  incomeView->AddValueToGroup(7);  // overwrites the counter's total for a moment, not the coins
  // By 4.5 s both waits are over, the second after the pickup and the 3 seconds of the sale, so
  // 150 + 7 = 157 must be in whichever of them credits first.
  StepSeconds(4.0);
  EXPECT_EQ(coins().Count(), 25 * kBlue + 7);
  EXPECT_EQ(PendingIncome::Count(), 0);
}

// ============================================== Bad data ===================================================

struct BadZoneCase {
  const char* name;
  SaleZoneOptions options;
  std::vector<std::string> logged;
  int coinsAtEnd;
  // Above 0 where nothing can credit the income during the run; the test then makes a view to show
  // that the coins were kept.
  int pendingAtEnd;
};

// Lets a table row state just the settings that differ from the defaults, inside an initializer.
SaleZoneOptions With(std::function<void(SaleZoneOptions&)> change) {
  SaleZoneOptions options;
  change(options);
  return options;
}

class SaleBadZone : public SaleFixture, public ::testing::WithParamInterface<BadZoneCase> {};

TEST_P(SaleBadZone, IsReportedByNameAndStillSellsSoundly) {
  const BadZoneCase& c = GetParam();
  FillBox(10);
  // Capturing starts before the zone is made, so messages from its setup are seen as well as those
  // from the run.
  vl::LogCapture log;
  MakeZone(c.options);
  Step();
  zone->PlayerEntered();
  if (!c.options.salePoint) {
    EXPECT_TRUE(unitPool->InPlay().empty()) << "without a sale point nothing flies";
  }
  // Covers the 3 seconds that a corrected duration falls back to. A group size corrected to 1
  // makes ten steps of 0.3 s, which also fit.
  StepSeconds(4.0);
  for (const std::string& line : c.logged) EXPECT_TRUE(log.Contains(line)) << line;
  EXPECT_EQ(BoxUnits(), 0);
  EXPECT_EQ(coins().Count(), c.coinsAtEnd);
  EXPECT_EQ(PendingIncome::Count(), c.pendingAtEnd);
  if (c.pendingAtEnd > 0) {  // an income view of a later start credits them
    MakeIncomeView();
    EXPECT_EQ(coins().Count(), c.coinsAtEnd + c.pendingAtEnd);
  }
}

INSTANTIATE_TEST_SUITE_P(
    SaleZone, SaleBadZone,
    ::testing::Values(
        BadZoneCase{
            "WithoutASalePoint",
            With([](SaleZoneOptions& o) { o.salePoint = false; }),
            {"SaleZone: ResourceSaleHandle has no _moveTarget (the sale point): sold units vanish at once"},
            10 * kBlue,
            0},
        BadZoneCase{"WithoutACurrencyOrAnIncomeView",
                    With([](SaleZoneOptions& o) {
                      // Both ways to credit are removed: with either left in place the 60 coins
                      // would not stay pending.
                      o.currency = false;
                      o.incomeView = false;
                    }),
                    {"SaleZone: ResourceSaleHandle has no _currency: its income is credited only through an "
                     "IncomeView",
                     "SaleZone: ResourceSaleHandle has no _currency and no IncomeView credits the income: 60 "
                     "coins wait in the pending income"},
                    0,
                    10 * kBlue},
        BadZoneCase{"WithAGroupSizeOfZero",
                    With([](SaleZoneOptions& o) { o.groupSize = 0; }),
                    {"SaleZone: ResourceSaleHandle _groupSize must be at least 1, found 0; using 1"},
                    10 * kBlue,
                    0},
        BadZoneCase{"WithADurationOfZero",
                    With([](SaleZoneOptions& o) { o.duration = 0.0f; }),
                    {"SaleZone: ResourceSaleHandle _duration must be above 0 seconds, found 0; using 3"},
                    10 * kBlue,
                    0}),
    [](const auto& info) { return std::string(info.param.name); });

using SaleZoneData = SaleFixture;

// A name that resolves to no asset has to stop the whole template from being instantiated, giving
// a null object, instead of leaving a zone without a currency.
TEST_F(SaleZoneData, AMissingCurrencyAssetIsAnErrorNamingTheFileAndTheField) {
  vl::TemplateCache::Global().Add("Templates/BadZone.json", R"({
    "name": "SaleZone",
    "components": [ { "type": "ResourceSaleHandle", "_currency": "Nope" } ]
  })");
  vl::LogCapture log;
  EXPECT_EQ(vl::Instantiate(vl::TemplateRef{"Templates/BadZone.json"}, scene()), nullptr);
  EXPECT_TRUE(log.ContainsSubstring("Templates/BadZone.json")) << "names the file";
  EXPECT_TRUE(log.ContainsSubstring("_currency")) << "names the field";
  EXPECT_TRUE(log.ContainsSubstring("Configs/Currencies/Nope.json")) << "names the missing asset";
}

TEST_F(SaleZoneData, WithoutAResourceTableNothingIsSoldAndTheRunStillEnds) {
  FillBox(10);
  MakeZone();
  // The table goes after the zone was set up with it, so the zone has to cope with its absence at
  // the moment of the sale.
  scene().Destroy(*resources);
  Step();
  RecordBus({"Player_Start_Sale", "Player_End_Sale"});
  vl::LogCapture log;
  zone->PlayerEntered();
  // One second is well short of the 3 second duration: with nothing to sell, the run must end
  // early and still send its end event, since listeners pair it with the start.
  StepSeconds(1.0);
  EXPECT_TRUE(log.Contains("SaleZone: ResourceSaleHandle finds no ResourcesOptions: nothing is sold"));
  EXPECT_EQ(busLog, (std::vector<std::string>{"Player_Start_Sale", "Player_End_Sale"}));
  EXPECT_EQ(BoxUnits(), 10) << "the load stays on the vehicle";
  EXPECT_EQ(coins().Count(), 0);
}

}  // namespace
}  // namespace game::testing
