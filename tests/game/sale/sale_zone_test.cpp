// The selling run of the sale zone: how many steps, at what cadence, which units fly, what entering and
// leaving do.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/digging/mesh_particle_dummy.h"
#include "game/digging/mesh_particles.h"
#include "game/digging/player_shovel.h"
#include "game/digging/resource_transporter.h"
#include "game/digging/vehicle/player.h"
#include "game/economy/currency.h"
#include "game/ground/player_config.h"
#include "game/ground/player_info_stats.h"
#include "game/ground/sound_player.h"
#include "game/sale/finish_objects_handler.h"
#include "game/sale/resource_sale_handle.h"
#include "game/sale/sale_stats.h"
#include "game/services/rate_game_manager.h"
#include "sale_fixture.h"

namespace game::testing {
namespace {

// ============================================== Steps, intervals and the capacity factor ===================

struct CadenceCase {
  // Becomes the suffix of the generated test's name, so it must be unique within the table and
  // hold only letters, digits and underscores.
  const char* name;
  int boxUnits;
  int shovelPieces;
  // Most units one step may take. Zero counts as one: four units with group size 0 sell in four
  // steps.
  int groupSize;
  float duration;
  bool capacityFactor;
  int maxCapacity;  // set after the box is filled (the box keeps the cells it unlocked)
  // Units and pieces together, divided by the group size and rounded up: 25 in tens is 3 steps, 30
  // units plus 30 pieces is 6.
  int steps;
  // The duration shared among the steps, then scaled by load over capacity when the factor is on
  // and the capacity is positive. 50 of 100 gives 3 / 5 * 0.5 = 0.3 s. The ratio is not capped at
  // one: 60 carried over 50 gives 3 / 6 * 1.2 = 0.6 s.
  float interval;
  // Start value of the autostop timer. In each row it is the length of the run plus one duration,
  // as in 0.3 * 5 + 3 = 4.5 s, so it cannot cut off a run that keeps its cadence.
  float safety;
};

// gtest builds a new fixture for each row, so the recorded steps, endings and coins start from
// nothing every time.
class SaleCadence : public SaleFixture, public ::testing::WithParamInterface<CadenceCase> {};

TEST_P(SaleCadence, SellsTheLoadInStepsAtTheInterval) {
  const CadenceCase& c = GetParam();
  // The capacity is raised for a frame before filling so that the box has cells for the largest
  // row. The row's own value, which may be 0 or negative, would not do for that.
  config().Lifting.MaxCapacity = 100;
  Step();
  FillBox(c.boxUnits, ResourceType::BLUE);
  // Pieces are YELLOW at 1 coin and box units BLUE at 2, so the coin total also shows that both
  // sources were sold at their own price.
  for (int i = 0; i < c.shovelPieces; ++i) PutPieceInShovel(ResourceType::YELLOW);
  config().Lifting.MaxCapacity = c.maxCapacity;
  SaleZoneOptions options;
  options.groupSize = c.groupSize;
  options.duration = c.duration;
  options.useCapacityFactor = c.capacityFactor;
  ResourceSaleHandle& sale = MakeZone(options);
  Step();

  const double start = Now();
  // The first step runs inside this call, which is why step 0 is expected at the start time
  // itself.
  sale.PlayerEntered();
  EXPECT_EQ(sale.CurrentSteps(), c.steps);
  EXPECT_NEAR(sale.CurrentInterval(), c.interval, 1e-5);
  EXPECT_NEAR(sale.autostopDropTimer.initTime, c.safety, 1e-4);
  ASSERT_TRUE(std::isfinite(sale.CurrentInterval()));

  // The run ends one interval after its last step: three steps at 1 s fall at 0, 1 and 2 s and the
  // end at 3 s. The extra second leaves room for the end and would expose a surplus step.
  StepSeconds(c.interval * c.steps + 1.0);
  ASSERT_EQ(static_cast<int>(steps.size()), c.steps);
  int units = 0;
  for (size_t k = 0; k < steps.size(); ++k) {
    // A step can only happen on a frame, so it may be up to 0.02 s off the ideal time. The
    // remaining 0.001 absorbs rounding.
    EXPECT_NEAR(steps[k].time - start, c.interval * k, 0.021) << "step " << k;
    units += steps[k].units;
  }
  EXPECT_EQ(units, c.boxUnits + c.shovelPieces);
  ASSERT_EQ(endings.size(), 1u);
  EXPECT_NEAR(endings[0] - start, c.interval * c.steps, 0.021) << "the step after the last finds nothing";
  // Only some of the units fly at the default rarity, yet the full price of the load is credited.
  EXPECT_EQ(coins().Count(),
            c.boxUnits * PriceOf(ResourceType::BLUE) + c.shovelPieces * PriceOf(ResourceType::YELLOW));
  EXPECT_EQ(BoxUnits(), 0);
  EXPECT_EQ(shovel->ResourcesInsideCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    SaleZone, SaleCadence,
    ::testing::Values(
        CadenceCase{"TwentyFiveInGroupsOfTen", 25, 0, 10, 3.0f, false, 50, 3, 1.0f, 6.0f},
        CadenceCase{"HalfALoadSellsInHalfTheTime", 50, 0, 10, 3.0f, true, 100, 5, 0.3f, 4.5f},
        CadenceCase{"AFullLoadTakesTheWholeDuration", 20, 0, 10, 3.0f, true, 20, 2, 1.5f, 6.0f},
        CadenceCase{"PiecesAndUnitsBeyondTheCapacity", 30, 30, 10, 3.0f, true, 50, 6, 0.6f, 6.6f},
        CadenceCase{"GroupSizeZoneSellsOneByOne", 4, 0, 0, 2.0f, false, 50, 4, 0.5f, 4.0f},
        CadenceCase{"NoCapacityMeansNoFactor", 20, 0, 10, 3.0f, true, 0, 2, 1.5f, 6.0f},
        CadenceCase{"ANegativeCapacityMeansNoFactor", 20, 0, 10, 3.0f, true, -5, 2, 1.5f, 6.0f}),
    [](const auto& info) { return std::string(info.param.name); });

// Calls the two pure functions directly, without a level, to cover inputs that would otherwise
// divide by zero.
TEST(SaleZoneRules, IntervalsAreFiniteForEveryGroupSizeAndCapacity) {
  struct Row {
    int count, groupSize, maxCapacity;
    float interval;
  };
  // A group size of 0 or less means single units: 25 steps of 0.12 s, halved to 0.06 s by 25 of
  // 50. A capacity of 0 or less drops the factor, leaving 3 s / 3 = 1 s. An empty load gives 0
  // rather than a division by its zero steps.
  const Row rows[] = {
      {25, 10, 50, 1.0f * 25 / 50},  // 3 steps of a 3 s run, at half the nominal length
      {25, 0, 50, 3.0f / 25 * 25 / 50},
      {25, -4, 50, 3.0f / 25 * 25 / 50},
      {25, 10, 0, 1.0f},
      {25, 10, -1, 1.0f},
      {0, 10, 50, 0.0f},
      {0, 0, 0, 0.0f},
  };
  for (const Row& r : rows) {
    const int steps = SaleSteps(r.count, r.groupSize);
    // The last argument turns the capacity factor on for every row, so the rows with no usable
    // capacity prove that it is ignored there.
    const float interval = SaleInterval(3.0f, steps, r.count, r.maxCapacity, true);
    EXPECT_TRUE(std::isfinite(interval)) << r.count << "/" << r.groupSize << "/" << r.maxCapacity;
    EXPECT_NEAR(interval, r.interval, 1e-6) << r.count << "/" << r.groupSize << "/" << r.maxCapacity;
  }
}

// ============================================== Flight rarity
// ===============================================

struct RarityCase {
  const char* name;
  int rarity;
  // The multiples of the rarity's absolute value, counted from 0 within the step. Index 0 is in
  // every set, even for rarity 0 or one larger than the step.
  std::set<int> flying;  // indices of a step of 10
};

class SaleFlightRarity : public SaleFixture, public ::testing::WithParamInterface<RarityCase> {};

TEST_P(SaleFlightRarity, EveryNthUnitOfAStepFliesAndAllOfThemCount) {
  const RarityCase& c = GetParam();
  // Cell i holds a unit of kind i, so a step of the ten cells lists them by index.
  std::vector<MeshParticleDummy*> units;
  for (int i = 0; i < 10; ++i) {
    units.push_back(&MakeUnit(glm::vec3(0.0f), static_cast<ResourceType>(i)));
    // A refused unit would shift the ones after it to other cells and spoil the match between
    // index and kind, so the test stops here.
    ASSERT_TRUE(transporter->SendResourceDummyToStorage(*units.back(), {}, true));
  }
  SaleZoneOptions options;
  options.flightRarity = c.rarity;
  ResourceSaleHandle& sale = MakeZone(options);
  Step();
  // The default group size is 10, so this call sells all ten units in a single step. The checks
  // below therefore need no frame in between.
  sale.PlayerEntered();

  int expectedGain = 0;
  for (int i = 0; i < 10; ++i) {
    // Prices run from 1 to 10, 55 coins in all, whichever units fly.
    expectedGain += PriceOf(static_cast<ResourceType>(i));
    const bool flies = c.flying.count(i) > 0;
    EXPECT_EQ(units[i]->IsFlying(), flies) << "unit " << i;
    EXPECT_EQ(units[i]->gameObject().activeInHierarchy(), flies)
        << "a unit that does not fly vanishes at once";
    EXPECT_EQ(units[i]->ConnectedCell(), nullptr) << "unit " << i << " left the load box";
  }
  // The gain is complete as soon as the step is done, before a single flight has landed.
  EXPECT_EQ(sale._currencyGain, expectedGain);
  EXPECT_EQ(BoxUnits(), 0);

  StepSeconds(8.0);  // every flight lands on the sale point
  for (MeshParticleDummy* unit : units) EXPECT_FALSE(unit->gameObject().activeInHierarchy());
  const int flown = static_cast<int>(c.flying.size());
  // Sound and statistic follow the landings, not the sales: rarity 4 gives three of each, while
  // the coins still come to 55.
  EXPECT_EQ(SoundPlayer::playedCount(ResourceSaleHandle::kSoldSound), flown);
  EXPECT_EQ(player->InfoStats->sendedMeshParticlesCount, flown) << "the sold statistic counts landings";
  EXPECT_EQ(coins().Count(), expectedGain);
}

INSTANTIATE_TEST_SUITE_P(SaleZone, SaleFlightRarity,
                         ::testing::Values(RarityCase{"EveryThird", 3, {0, 3, 6, 9}},
                                           RarityCase{"EveryFourth", 4, {0, 4, 8}},
                                           RarityCase{"AllWithOne", 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
                                           RarityCase{"AllWithMinusOne", -1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
                                           RarityCase{"NegativeCountsLikePositive", -3, {0, 3, 6, 9}},
                                           RarityCase{"ZeroFliesTheFirstOnly", 0, {0}},
                                           RarityCase{"RarerThanTheStep", 20, {0}}),
                         [](const auto& info) { return std::string(info.param.name); });

// ============================================== Entering and leaving =======================================

using SaleZoneRun = SaleFixture;

TEST_F(SaleZoneRun, EnteringEmptyStartsAndEndsTheSaleAtOnceAndCreditsNothing) {
  ResourceSaleHandle& sale = MakeZone();
  Step();
  // SellingStarted and IncomeUpdated are recorded too, so their absence from the log below shows
  // that an empty sale never sends them.
  RecordBus({"Player_Start_Sale", "SellingStarted", "IncomeUpdated", "SellingEnded", "Player_End_Sale"});
  sale.PlayerEntered();
  EXPECT_EQ(busLog, (std::vector<std::string>{"Player_Start_Sale", "SellingEnded", "Player_End_Sale"}));
  EXPECT_FALSE(ResourceSaleHandle::IsDroppingStarted);
  EXPECT_FALSE(transporter->GetIsMeshParticlesTransportEnabled()) << "the vehicle still stands in the zone";
  StepSeconds(1.0);
  EXPECT_EQ(coins().Count(), 0);
  // A sale that finds nothing is not counted as a run.
  EXPECT_EQ(CollectSaleStats().salesRuns, 0);
  sale.PlayerExited();
  EXPECT_TRUE(transporter->GetIsMeshParticlesTransportEnabled());
}

// The vehicle stays on the pad after its run and comes to carry more (a tutorial task gathers the level's
// loose pieces into it): a new run sells that, rather than leaving it carried on the pad for ever.
TEST_F(SaleZoneRun, WhatTheVehicleComesToCarryOnThePadIsSoldByANewRun) {
  ResourceSaleHandle& sale = MakeZone();
  Step();
  sale.PlayerEntered();
  EXPECT_FALSE(ResourceSaleHandle::IsDroppingStarted) << "nothing to sell: the run ended at once";
  StepSeconds(1.0);
  PutPieceInShovel();
  // One frame is enough for the zone to notice the new piece. PlayerEntered is not called again.
  Step();
  EXPECT_TRUE(ResourceSaleHandle::IsDroppingStarted);
  // One piece makes one step, so the interval is the whole 3 s duration and the run ends just as
  // this wait does.
  StepSeconds(3.0);
  EXPECT_FALSE(ResourceSaleHandle::IsDroppingStarted);
  EXPECT_EQ(shovel->ResourcesInsideCount(), 0);
  EXPECT_EQ(CollectSaleStats().soldUnits, 1);
  EXPECT_EQ(coins().Count(), PriceOf(ResourceType::YELLOW));
  StepSeconds(1.0);
  EXPECT_EQ(CollectSaleStats().salesRuns, 1) << "no run after it with nothing new carried";
}

TEST_F(SaleZoneRun, ARunAnnouncesItselfAndKeepsTheShovelFromSendingPieces) {
  FillBox(15);
  ResourceSaleHandle& sale = MakeZone();
  Step();
  RecordBus({"Player_Start_Sale", "SellingStarted", "IncomeUpdated", "SellingEnded", "Player_End_Sale"});
  sale.PlayerEntered();
  EXPECT_TRUE(ResourceSaleHandle::IsDroppingStarted);
  // A piece that arrives during the run stays in the shovel: no auto-send, no transport.
  PutPieceInShovel();
  // Fifteen units make two steps 1.5 s apart, so the run ends at 3 s. The late piece fits into the
  // second step, which has room for ten and only five units left to take.
  StepSeconds(3.5);
  EXPECT_EQ(busLog, (std::vector<std::string>{"Player_Start_Sale", "SellingStarted", "IncomeUpdated=60",
                                              "IncomeUpdated=91", "SellingEnded", "Player_End_Sale"}))
      << "the next step sells the piece first, then the last five units";
  EXPECT_FALSE(ResourceSaleHandle::IsDroppingStarted);
  EXPECT_EQ(CollectSaleStats().salesRuns, 1);
  // The fifteen units of the box and the piece that arrived during the run.
  EXPECT_EQ(CollectSaleStats().soldUnits, 16);
}

TEST_F(SaleZoneRun, LeavingMidRunSellsEverythingLeftAndTheRunEndsAtTheNextInterval) {
  FillBox(25);
  PutPieceInShovel();
  ResourceSaleHandle& sale = MakeZone();
  Step();
  const double start = Now();
  // 26 to sell in tens makes three steps 1 s apart. Without the exit below the run would last 3 s.
  sale.PlayerEntered();
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0].units, 10) << "the shovel's piece first, then nine units from the top";
  StepSeconds(0.5);
  // Leaving sells the remaining 16 within the call, past the group size of 10, and gives the
  // shovel its transport back without waiting for the run to end.
  sale.PlayerExited();
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[1].units, 16) << "everything left, in one step";
  EXPECT_EQ(BoxUnits(), 0);
  EXPECT_TRUE(transporter->GetIsMeshParticlesTransportEnabled());
  EXPECT_TRUE(endings.empty()) << "the run ends at the next interval";

  MeshParticles& picked = PutPieceInShovel();  // picked up after leaving: not sold from afar
  StepSeconds(0.6);
  ASSERT_EQ(endings.size(), 1u);
  // The end falls one interval after entering, at 1 s, because the pending step finds nothing left
  // to sell.
  EXPECT_NEAR(endings[0] - start, sale.CurrentInterval(), 0.021);
  EXPECT_EQ(steps.size(), 2u);
  EXPECT_EQ(shovel->ResourcesInsideCount(), 1);
  EXPECT_TRUE(picked.gameObject().activeInHierarchy());
  // The piece picked up after leaving is not in this total: 25 * 2 + 1 = 51.
  EXPECT_EQ(coins().Count(), 25 * PriceOf(ResourceType::BLUE) + PriceOf(ResourceType::YELLOW));
}

TEST_F(SaleZoneRun, TheVehicleDrivingThroughTheTriggerStartsAndLeavesTheRun) {
  FillBox(30);
  ResourceSaleHandle& sale = MakeZone();
  Step();
  RecordBus({"Player_Start_Sale", "Player_End_Sale"});
  vehicle->transform().SetPosition(glm::vec3(20.0f, 0.0f, 0.0f));
  // Moving the transform only places the vehicle in the zone. The physics steps that follow must
  // find the overlap and report it, hence two frames here and again after moving out.
  Step(2);
  EXPECT_EQ(BusCount("Player_Start_Sale"), 1);
  EXPECT_TRUE(ResourceSaleHandle::IsDroppingStarted);
  // Just the first group of ten has gone, since the next step is a second away.
  EXPECT_EQ(BoxUnits(), 20);
  vehicle->transform().SetPosition(glm::vec3(0.0f, 0.0f, 0.0f));
  Step(2);
  EXPECT_EQ(BoxUnits(), 0) << "leaving sold the rest";
  StepSeconds(1.5);
  EXPECT_EQ(BusCount("Player_End_Sale"), 1);
  EXPECT_EQ(coins().Count(), 30 * PriceOf(ResourceType::BLUE));
  EXPECT_FALSE(sale.IsLateSweepPending());
}

TEST_F(SaleZoneRun, TheRunnerFinishAreaStartsTheSale) {
  FillBox(10);
  MakeZone();
  scene().BeginConstruction();
  auto& finish = scene().CreateGameObject("Finish").AddComponent<FinishObjectsHandler>();
  scene().EndConstruction();
  Step();
  // Starts the sale with the vehicle still away from the zone and without a call to PlayerEntered.
  finish.ShowFinishEnvironment();
  EXPECT_TRUE(ResourceSaleHandle::IsDroppingStarted);
  // Ten units are one step with a 3 s interval, so this wait covers the whole run.
  StepSeconds(3.5);
  EXPECT_EQ(coins().Count(), 10 * PriceOf(ResourceType::BLUE));
}

TEST_F(SaleZoneRun, LandingsFromTheThousandthSoldUnitOnAskForARatingOnce) {
  scene().BeginConstruction();
  auto& rating = scene().CreateGameObject("Rating").AddComponent<RateGameManager>();
  scene().EndConstruction();
  player->InfoStats->sendedMeshParticlesCount = 997;
  FillBox(4);
  SaleZoneOptions options;
  // Every unit has to fly, because the statistic counts landings. At the default rarity of 3 only
  // units 0 and 3 of the four would fly, and the count would stop at 999.
  options.flightRarity = 1;
  ResourceSaleHandle& sale = MakeZone(options);
  Step();
  sale.PlayerEntered();
  StepSeconds(6.0);
  // The four landings count 998, 999, 1000 and 1001, so two of them reach the threshold but only
  // one request may result.
  EXPECT_EQ(player->InfoStats->sendedMeshParticlesCount, 1001);
  EXPECT_TRUE(rating.isShowed);
  EXPECT_EQ(rating.requestCount(), 1) << "asked at every landing from the 1000th, shown once";
}

TEST_F(SaleZoneRun, TheRatingWaitsForTheThousandthSoldUnitNotTheNineHundredNinetyNinth) {
  for (const int sold : {999, 1000}) {
    SCOPED_TRACE(sold);
    scene().BeginConstruction();
    auto& rating = scene().CreateGameObject("Rating").AddComponent<RateGameManager>();
    scene().EndConstruction();
    // Four landings bring the count exactly to the value under test: 995 to 999, then 996 to 1000.
    player->InfoStats->sendedMeshParticlesCount = sold - 4;
    FillBox(4);
    SaleZoneOptions options;
    options.flightRarity = 1;
    ResourceSaleHandle& sale = MakeZone(options);
    Step();
    sale.PlayerEntered();
    StepSeconds(6.0);
    // The rating check means nothing unless the count landed exactly on this value, so a mismatch
    // ends the test.
    ASSERT_EQ(player->InfoStats->sendedMeshParticlesCount, sold);
    EXPECT_EQ(rating.isShowed, sold == 1000);
    // The rating manager and the zone go before the next round, which builds its own. The frame
    // after lets the destruction take effect.
    scene().Destroy(rating.gameObject());
    scene().Destroy(sale.gameObject());
    Step();
  }
}

}  // namespace
}  // namespace game::testing
