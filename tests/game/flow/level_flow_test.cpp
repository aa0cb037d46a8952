/*
 * Checks how the stored level indices pick a level and how a picked level gets built. The index
 * tests call LevelManager directly and compare its answers with the store. The build tests set up
 * the game scene, step frames until a build counter moves, and read two records: the journal of
 * stages run by the level's components and the log of bus events. Indices, config and event
 * handlers are reached through static or global access, so listeners and altered settings have to
 * be in place before the scene is built.
 */
#include <gtest/gtest.h>

#include "engine/assets/config_store.h"
#include "engine/core/log.h"
#include "engine/core/random_source.h"
#include "flow_fixture.h"
#include "game/flow/game_logic.h"
#include "game/flow/level_generator.h"
#include "game/flow/level_manager.h"
#include "game/flow/levels_config.h"
#include "game/ground/events/event_manager.h"
#include "game/presentation/game_screen.h"

namespace game::testing {
namespace {

using Journal = std::vector<std::string>;

TEST_F(FlowFixture, LevelChoiceRunsTutorialsOnceThenCyclesTheMainLevels) {
  // 2 tutorial and 5 main levels: index 0..1 tutorials, 2..6 main, then back to 2 while RealLevelIndex grows.
  const char* expected[] = {"T0", "T1", "M0", "M1", "M2", "M3", "M4", "M0", "M1"};
  for (int step = 0; step < 9; ++step) {
    SCOPED_TRACE(step);
    EXPECT_EQ(LevelManager::LastLevelData()->Name, expected[step]);
    EXPECT_EQ(LevelManager::LastOpenedLevelIndex(), step);
    LevelManager::UnlockNextLevel();
  }
  // Nine unlocks walk the index through 0 to 6 and then 2 and 3, so the last one leaves it at 4,
  // while the real index has simply counted to 9.
  EXPECT_EQ(LevelManager::LevelIndex(), 4);
  EXPECT_EQ(store->GetInt("LevelIndex"), 4);
  EXPECT_EQ(store->GetInt("RealLevelIndex"), 9);
}

TEST_F(FlowFixture, StoredIndicesOutsideTheListsAreClampedWhenRead) {
  // 7 levels in all: 2 tutorial, 5 main.
  struct Case {
    int levelIndex, realLevelIndex;
    int expectLevelIndex, expectRealLevelIndex;
    const char* expectLevel;
    bool warned;
  } const cases[] = {
      {3, 8, 3, 8, "M1", false},
      {-4, 0, 0, 0, "T0", true},
      {7, 12, 6, 12, "M4", true},
      {2147483647, -1, 6, 0, "M4", true},
  };
  // The upper bound applies to the level index alone: with {7, 12}, 7 is one past the last index
  // and becomes 6, while 12 is kept. A negative value in either one becomes 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.levelIndex);
    // Drops what the previous case left in the statics, so that the values stored next are the
    // ones read.
    LevelManager::ResetStatics();
    store->SetInt("LevelIndex", c.levelIndex);
    store->SetInt("RealLevelIndex", c.realLevelIndex);
    // Capture starts before the first read, because the clamping and its warning happen there.
    vl::LogCapture log;
    EXPECT_EQ(LevelManager::LastLevelData()->Name, c.expectLevel);
    EXPECT_EQ(LevelManager::LevelIndex(), c.expectLevelIndex);
    EXPECT_EQ(LevelManager::LastOpenedLevelIndex(), c.expectRealLevelIndex);
    EXPECT_EQ(store->GetInt("LevelIndex"), c.expectLevelIndex) << "written back";
    EXPECT_EQ(store->GetInt("RealLevelIndex"), c.expectRealLevelIndex);
    bool warning = false;
    for (const vl::LogEntry& e : log.Entries()) warning |= e.level == vl::LogLevel::Warning;
    EXPECT_EQ(warning, c.warned);
  }
}

TEST_F(FlowFixture, NeighbourLevelDataRefusesNegativeIndices) {
  vl::LogCapture log;
  // Both calls end up at index -1, as 0 - 1 and as -2 + 1. Each returns null and adds one log
  // entry.
  EXPECT_EQ(LevelManager::PreviewLevelData(0), nullptr);
  EXPECT_EQ(LevelManager::NextLevelData(-2), nullptr);
  EXPECT_EQ(log.Entries().size(), 2u);
  // 6 + 1 runs past the last level and wraps to index 2, the first main level, not to the
  // tutorials.
  EXPECT_EQ(LevelManager::NextLevelData(6)->Name, "M0");
  EXPECT_EQ(LevelManager::PreviewLevelData(3)->Name, "M0");
}

TEST_F(FlowFixture, FreshStoreBuildsTheFirstTutorialLevelWithTheStagesInOrder) {
  Bus({"Clear", "PrepareGame"});
  std::vector<LevelDataBase*> prepared;
  // The handler writes to the vector by reference, so the vector has to outlive the subscription.
  // Locals are destroyed in reverse order, so this one goes first.
  EventDisposal typed;
  EventManager::Add<LevelDataBase*>(
      "PrepareLevel", Callback<void(LevelDataBase*)>([&](LevelDataBase* d) { prepared.push_back(d); }))
      .AddTo(typed);
  BuildGameScene();
  ASSERT_TRUE(StepUntilBuilt(1));
  EXPECT_EQ(LevelManager::CurrentLevelData->Name, "T0");
  EXPECT_EQ(StageRecorder::Journal(), (Journal{"T0.AwakeAsync", "T0.StartAsync", "T0.LateStartAsync"}))
      << "a staged component on an inactive object gets no stage";
  EXPECT_EQ(busLog, (Journal{"Clear", "PrepareGame", "Clear"}));
  EXPECT_EQ(prepared, (std::vector<LevelDataBase*>{nullptr})) << "no level data before the first build";
  EXPECT_TRUE(logic->GetIsReadyToUpdate()) << "long-lived components take part in the staged start";
  EXPECT_FALSE(LevelManager::IsFirstInit());
}

TEST_F(FlowFixture, RestartRebuildsAndRerunsEveryStage) {
  BuildGameScene();
  ASSERT_TRUE(StepUntilBuilt(1));
  // A Ref turns false once its object is destroyed; a raw pointer could not show that.
  vl::Ref<vl::GameObject> first = generator->CurrentLevel;
  StageRecorder::Journal().clear();
  EventManager::Invoke("Restart");
  ASSERT_TRUE(StepUntilBuilt(2));
  EXPECT_FALSE(first) << "the previous level is destroyed before the new one is built";
  EXPECT_EQ(StageRecorder::Journal(), (Journal{"T0.AwakeAsync", "T0.StartAsync", "T0.LateStartAsync"}));
  EXPECT_EQ(logic->preparations(), 2);
}

// A drawing site's first stream after a build is the same at every build, whatever was drawn in between.
TEST_F(FlowFixture, ARebuiltLevelDrawsWhatItDrewBefore) {
  vl::RandomSource& random = vl::RandomSource::Global();
  BuildGameScene();
  ASSERT_TRUE(StepUntilBuilt(1));
  const vl::RandomStream first = random.Next("LevelFlowTest");
  // Moves the site past its first stream. Without a reset at the rebuild, the draw after it would
  // be the third stream and differ from the first.
  random.Next("LevelFlowTest");
  EventManager::Invoke("Restart");
  ASSERT_TRUE(StepUntilBuilt(2));
  EXPECT_EQ(random.Next("LevelFlowTest"), first);
}

TEST_F(FlowFixture, ASecondBuildWhileLoadingBuildsOnlyTheLatestLevel) {
  BuildGameScene();
  Step();  // GameLogic.Start asked for T0; its load is in flight
  LevelManager::SetLevelIndex(3);
  // Index 3 is M1. This second request arrives before the first has produced a level, so the
  // journal must hold M1's stages and none of T0's.
  LevelManager::Generate(LevelManager::LastLevelData());
  Step(5);
  EXPECT_EQ(levelsBuilt(), 1);
  EXPECT_EQ(StageRecorder::Journal(), (Journal{"M1.AwakeAsync", "M1.StartAsync", "M1.LateStartAsync"}));
  EXPECT_EQ(generator->Root->transform().childCount(), 1u);
}

TEST_F(FlowFixture, AFailedLoadLogsAndOffersAWayOutWithoutStartingAnyStage) {
  auto& config = vl::ConfigStore::Global().Load<LevelsConfig>();  // the test stands in for the asset file
  // The cast is unchecked and relies on the first tutorial entry being a TemplateLevelData. The
  // edit reaches the shared config, so it must come before the scene asks for the level.
  static_cast<TemplateLevelData&>(*config.Tutorial[0]).TemplateReference.path = "Levels/Missing.json";
  Bus({"Clear", "Level_Load_Failed"});
  vl::LogCapture log;
  BuildGameScene();
  // A fixed number of frames, since no build is going to finish and there is no count to wait for.
  Step(6);
  EXPECT_TRUE(log.Contains("Level Load Failed!"));
  EXPECT_TRUE(log.ContainsSubstring("Levels/Missing.json"));
  EXPECT_EQ(busLog, (Journal{"Clear", "Level_Load_Failed"})) << "no Clear after the failure";
  EXPECT_TRUE(StageRecorder::Journal().empty());
  EXPECT_EQ(levelsBuilt(), 0);
  EXPECT_TRUE(generator->lastLoadFailed());
  ASSERT_NE(screen->TopPopup(), nullptr) << "the failure popup covers the loading screen";
  EXPECT_EQ(screen->TopPopup()->gameObject().name(), "LevelLoadFailedPopup");
}

}  // namespace
}  // namespace game::testing
