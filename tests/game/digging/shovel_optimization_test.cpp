// The frame-rate meter and the shovel's adaptation to it: scaled capacity on top of the upgrades, the
// authored group size as the base, and the "FPS" preference.
#include "engine/core/game_object.h"
#include "game/digging/params.h"
#include "game/digging/player_optimization.h"
#include "game/digging/player_shovel.h"
#include "game/digging/runtime_frame_rate_meter.h"
#include "game/ground/events/event_manager.h"
#include "shovel_fixture.h"

namespace game::testing {
namespace {

// Ties go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4, and the same holds below zero,
// where -1.5 gives -2. Values that are not ties go to the nearest integer. The 72.5 row is the
// product that a capacity of 145 at half scale yields in the capacity test below.
TEST(PlayerOptimizationRounding, HalvesGoToTheEvenNeighbour) {
  const std::pair<float, int> cases[] = {{2.5f, 2}, {3.5f, 4}, {0.5f, 0}, {1.5f, 2},  {72.5f, 72},
                                         {2.4f, 2}, {2.6f, 3}, {0.0f, 0}, {-0.5f, 0}, {-1.5f, -2}};
  for (auto [x, expected] : cases) EXPECT_EQ(PlayerOptimization::RoundHalfEven(x), expected) << x;
}

// The published value is one over the length of the publishing frame, not an average over the
// refresh time. The 0.25 s tick gives 1 / 0.25 = 4, although five frames in 2.25 s would average
// about 2.2.
TEST(FrameRateMeter, PublishesTheRateOfOneFrameEveryRefreshTime) {
  FrameRateMeter meter(2.0f, 2);
  std::vector<float> published;
  meter.ValueUpdated.Add(Callback<void(float)>([&published](float v) { published.push_back(v); }));
  // These ticks add up to exactly 2 s and still publish nothing, so it is the time counted before
  // a tick that has to reach the refresh time.
  for (int i = 0; i < 4; ++i) meter.Tick(0.5f);  // 2 s counted, nothing published yet
  EXPECT_TRUE(published.empty());
  meter.Tick(0.25f);  // the first tick at the refresh time publishes this frame's rate
  ASSERT_EQ(published.size(), 1u);
  EXPECT_FLOAT_EQ(published[0], 4.0f);
  EXPECT_FLOAT_EQ(meter.LastValue, 4.0f);
  // A zero length has no finite rate, so this tick must neither publish nor enter the buffer.
  meter.Tick(0.0f);  // a frame of no length counts for nothing
  for (int i = 0; i < 4; ++i) meter.Tick(0.5f);
  meter.Tick(0.1f);
  for (int i = 0; i < 4; ++i) meter.Tick(0.5f);
  meter.Tick(0.05f);
  // The later publishing ticks last 0.1 s and 0.05 s, giving 10 and 20. With room for two samples,
  // the first value, 4, has been pushed out.
  ASSERT_EQ(published.size(), 3u);
  EXPECT_FLOAT_EQ(published[2], 20.0f);
  ASSERT_EQ(meter.SampleCount(), 2) << "the buffer keeps its capacity, the oldest value dropped";
  EXPECT_FLOAT_EQ(meter.SampleAt(0), 10.0f);
  EXPECT_FLOAT_EQ(meter.SampleAt(1), 20.0f);
}

class OptimizationTest : public ShovelFixture {
 protected:
  // A PlayerOptimization with its meter on one object; both curves are `factor` at every frame rate.
  PlayerOptimization& MakeOptimization(PlayerShovel& shovel, float shovelFactor, float groupFactor) {
    // The shovel and both curves are assigned before EndConstruction, so the component is fully
    // wired when the construction block closes.
    scene().BeginConstruction();
    vl::GameObject& object = scene().CreateGameObject("Optimization", &level->transform());
    meter = &object.AddComponent<RuntimeFrameRateMeter>();
    auto& o = object.AddComponent<PlayerOptimization>();
    o._shovel = &shovel;
    // A constant curve makes the rate passed to OnFrameRateMeasured irrelevant. The 20, 30 or 60
    // used by the tests merely triggers the scaling.
    o._resourcesInShovelProcessor = vl::AnimationCurve::Constant(0.0f, 120.0f, shovelFactor);
    o._resourcesGroupProcessor = vl::AnimationCurve::Constant(0.0f, 120.0f, groupFactor);
    scene().EndConstruction();
    return o;
  }
  RuntimeFrameRateMeter* meter = nullptr;
};

TEST_F(OptimizationTest, TheCapacityScaleAppliesToWhatTheWidthUpgradeGave) {
  struct Case {
    int upgraded;  // -1: no width upgrade (Params base capacity 100)
    float factor;
    int capacity;
  };
  // The rows cover both roundings: 145 x 0.5 = 72.5 goes to the even 72, and 115 x 0.25 = 28.75
  // goes up to 29. The row with -1 scales the base, 100 x 0.5 = 50.
  const Case cases[] = {{-1, 0.5f, 50}, {130, 0.5f, 65}, {145, 0.5f, 72}, {130, 1.0f, 130}, {115, 0.25f, 29}};
  for (const Case& c : cases) {
    LoadBox box = MakeLoadBox();
    PlayerShovel& shovel = MakeShovel(box);
    PlayerOptimization& o = MakeOptimization(shovel, c.factor, 1.0f);
    Step();
    if (c.upgraded >= 0) shovel.SetMaxMeshParticlesCount(c.upgraded);
    o.OnFrameRateMeasured(30.0f);
    EXPECT_EQ(shovel.maxMeshParticlesInside, c.capacity) << "upgraded " << c.upgraded << ", x" << c.factor;
    scene().Destroy(*box.object);
    scene().Destroy(shovel.transform().parent()->gameObject());
    // The adaptation hangs under the level and not under the vehicle, so destroying the vehicle
    // would leave it alive for the next row.
    scene().Destroy(o.gameObject());
    Step();
  }
}

// The scale and the upgrade are kept apart. The first sample turns 100 into 50, the upgrade to 130
// shows as 65 without waiting for a sample, and the second sample gives 65 again. Scaling the
// scaled value would give 32.
TEST_F(OptimizationTest, AnUpgradeAfterTheAdaptationIsScaledTooAndNeitherOverwritesTheOther) {
  LoadBox box = MakeLoadBox();
  PlayerShovel& shovel = MakeShovel(box);
  PlayerOptimization& o = MakeOptimization(shovel, 0.5f, 1.0f);
  Step();
  o.OnFrameRateMeasured(20.0f);
  EXPECT_EQ(shovel.maxMeshParticlesInside, 50);
  shovel.SetMaxMeshParticlesCount(130);  // width level 2: 100 + 2 x 15
  EXPECT_EQ(shovel.maxMeshParticlesInside, 65);
  o.OnFrameRateMeasured(20.0f);
  EXPECT_EQ(shovel.maxMeshParticlesInside, 65)
      << "the next sample scales the upgraded capacity, not the base";
  EXPECT_EQ(shovel.UpgradedMaxMeshParticlesCount(), 130);
}

TEST_F(OptimizationTest, TheGroupSizeIsAlwaysScaledFromTheAuthoredValue) {
  params->meshParticlesCountToGroup = 10;
  LoadBox box = MakeLoadBox();
  PlayerShovel& shovel = MakeShovel(box);
  PlayerOptimization& first = MakeOptimization(shovel, 1.0f, 0.5f);
  Step();
  first.OnFrameRateMeasured(20.0f);
  EXPECT_EQ(params->meshParticlesCountToGroup, 5);
  EXPECT_EQ(first._defaultResourcesGroupCount, 10);
  first.OnFrameRateMeasured(20.0f);
  EXPECT_EQ(params->meshParticlesCountToGroup, 5) << "not 2: the base is not the scaled value";

  // The next level's vehicle starts while Params still holds the scaled group.
  scene().Destroy(first.gameObject());
  Step();
  // Params holds 5 at this point, yet the new component must still take 10 as its base: 10 x 1.5 =
  // 15, whereas 5 x 1.5 = 7.5 would round to 8.
  PlayerOptimization& second = MakeOptimization(shovel, 1.0f, 1.5f);
  Step();
  EXPECT_EQ(second._defaultResourcesGroupCount, 10);
  second.OnFrameRateMeasured(60.0f);
  EXPECT_EQ(params->meshParticlesCountToGroup, 15);
}

TEST_F(OptimizationTest, SamplesOfTheMeterDriveTheAdaptation) {
  params->meshParticlesCountToGroup = 10;
  LoadBox box = MakeLoadBox();
  PlayerShovel& shovel = MakeShovel(box);
  PlayerOptimization& o = MakeOptimization(shovel, 1.0f, 1.0f);
  // Below 30 fps the shovel keeps 40 %, from 50 fps all of it.
  o._resourcesInShovelProcessor = vl::AnimationCurve::Linear(30.0f, 0.4f, 50.0f, 1.0f);
  o._resourcesGroupProcessor = vl::AnimationCurve::Linear(30.0f, 0.4f, 50.0f, 1.0f);
  // 99 frames of 0.02 s make 1.98 s, just short of the refresh time.
  Step(99);
  EXPECT_EQ(shovel.maxMeshParticlesInside, 100) << "no sample in the first 2 s";
  // The first long frame brings the count to 2.02 s and the next one publishes 1 / 0.04 = 25. That
  // lies below the curve's first key at 30, so the factor is 0.4: capacity 40 and group 4.
  for (int i = 0; i < 5; ++i) loop.Tick(0.04);  // 25 fps frames
  EXPECT_FLOAT_EQ(meter->Meter().LastValue, 25.0f);
  EXPECT_EQ(shovel.maxMeshParticlesInside, 40);
  EXPECT_EQ(params->meshParticlesCountToGroup, 4);
  // The average stays high because 99 of the 104 frames ran at 50 fps. The adaptation must
  // therefore have followed the sample, as a rate above 45 would have kept at least 85 % of the
  // capacity.
  EXPECT_GT(meter->AverageFrameRate, 45.0f);
}

TEST_F(OptimizationTest, TheLastSampleIsStoredAsFpsWhenTheGameEnds) {
  EXPECT_EQ(PlayerOptimization::StoredFrameRate(), 60) << "before any game ended";
  LoadBox box = MakeLoadBox();
  PlayerShovel& shovel = MakeShovel(box);
  MakeOptimization(shovel, 1.0f, 1.0f);
  Step(10);
  EventManager::Invoke("EndGame");
  EXPECT_FALSE(prefs().HasKey("FPS")) << "nothing measured yet: nothing stored";
  // 110 frames at 27.5 fps last 4 s, long enough for a sample. Rounding half to even would store
  // 28, so the expected 27 pins the truncation.
  for (int i = 0; i < 110; ++i) loop.Tick(1.0 / 27.5);
  EventManager::Invoke("EndGame");
  EXPECT_EQ(prefs().GetInt("FPS", -1), 27) << "truncated";
  EXPECT_EQ(PlayerOptimization::StoredFrameRate(), 27);
}

TEST_F(OptimizationTest, ADestroyedAdaptationNoLongerListens) {
  LoadBox box = MakeLoadBox();
  PlayerShovel& shovel = MakeShovel(box);
  PlayerOptimization& o = MakeOptimization(shovel, 1.0f, 1.0f);
  // These 2.2 s produce a sample first. Without one, EndGame would store nothing anyway and the
  // test would pass for the wrong reason.
  for (int i = 0; i < 110; ++i) loop.Tick(0.02);
  scene().Destroy(o.gameObject());
  Step();
  EventManager::Invoke("EndGame");
  EXPECT_FALSE(prefs().HasKey("FPS"));
}

}  // namespace
}  // namespace game::testing
