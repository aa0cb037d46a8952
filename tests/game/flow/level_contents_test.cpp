// The level contents registry: what LevelHandler collects and when, and CustomLevelHolder's one-time
// registration, its view of the current level and its interstitial countdown.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/storage/preferences_store.h"
#include "flow_fixture.h"
#include "game/digging/collectable_sand_stack.h"
#include "game/digging/plane_grid_generators_holder.h"
#include "game/digging/vehicle/player.h"
#include "game/digging/vehicle/player_logic.h"
#include "game/flow/custom_level_holder.h"
#include "game/flow/level_generator.h"
#include "game/flow/level_manager.h"
#include "game/flow/levels_config.h"
#include "game/ground/events/event_manager.h"
#include "game/ground/player_info_stats.h"
#include "game/meta/chest_with_gold.h"
#include "game/meta/collection_item_piece.h"
#include "game/meta/collection_museum.h"
#include "game/meta/item_spawner.h"
#include "game/meta/level_handler.h"
#include "game/zones/zone_locker.h"
#include "game/zones/zone_sand_generator_handler.h"
#include "support/engine_fixture.h"

namespace game::testing {
namespace {

// A publisher whose player can be in several sample groups at once.
class GroupsPublisher final : public PublisherServices {
 public:
  std::set<std::string> groups;
  int inits = 0;
  float interval = 0;
  int shown = 0;
  bool visible = false;
  // The close callback of the advertisement on screen, held until the test calls Close.
  std::function<void()> pending;

  void ReportGameStarted(int) override {}
  void ReportGameFinished(bool, float) override {}
  // Answers with false before returning, so a rewarded advertisement never stays open in these
  // tests.
  void ShowRewardedAd(std::function<void(bool)> f) override { f(false); }
  void SetInterstitialInterval(float s) override { interval = s; }
  void InitializeInterstitialAds() override { ++inits; }
  bool IsAdVisible() const override { return visible; }
  // Leaves the advertisement on screen instead of closing it at once, so a test decides how long
  // it lasts. The two checks pin how the holder asks for one: with a delay of -1 and without
  // forcing.
  void ShowInterstitialAd(std::function<void()> onClosed, float delay, bool force) override {
    EXPECT_EQ(delay, -1.0f);
    EXPECT_FALSE(force);
    ++shown;
    visible = true;
    pending = std::move(onClosed);
  }
  bool IsInSampleGroup(std::string_view g) const override { return groups.count(std::string(g)) > 0; }
  void ShowSettings() override {}
  // The callback is moved out and pending emptied before the call, so a callback that shows
  // another advertisement can store its own without losing it. With nothing pending, Close merely
  // hides.
  void Close() {
    visible = false;
    auto f = std::move(pending);
    pending = nullptr;
    if (f) f();
  }
};

// A scene with nothing but the holder. No level is ever built here, so the tests call the holder's
// stages by hand and set isReadyToUpdate themselves.
class HolderTest : public vl::testing::EngineFixture {
 protected:
  HolderTest() {
    // LevelLoaded is static, so callbacks left from an earlier test would spoil the size checks.
    // Both this and the publisher are settled before the holder is created.
    LevelManager::ResetStatics();
    PublisherServices::SetInstance(&publisher);
    vl::GameObject& object = scene().CreateGameObject("Services");
    holder = &object.AddComponent<CustomLevelHolder>();
  }
  ~HolderTest() override {
    // The publisher is a member of this class and dies before the base class and its engine, so
    // the scene has to be unloaded here, while the holder can still reach it. The global instance
    // is then cleared so it does not point at a dead object.
    engine.scenes().UnloadAll();
    PublisherServices::SetInstance(nullptr);
    LevelManager::ResetStatics();
  }
  GroupsPublisher publisher;
  CustomLevelHolder* holder = nullptr;
};

TEST_F(HolderTest, TheIntervalIsTheFirstSampleGroupsTime) {
  struct GroupCase {
    std::set<std::string> groups;
    float seconds;
  };
  // With several groups the earlier letter wins: B and C together give B's 40 s, not C's 50 s. No
  // group, or the unknown F, falls back to 60 s.
  const GroupCase cases[] = {{{"A"}, 30}, {{"B", "C"}, 40}, {{"C"}, 50}, {{"D", "E"}, 60},
                             {{"E"}, 70}, {{}, 60},         {{"F"}, 60}};
  for (const GroupCase& c : cases) {
    publisher.groups = c.groups;
    EXPECT_EQ(holder->ChooseInterstitialTime(), c.seconds) << c.groups.size() << " groups";
  }
  // Setting B's time replaces its built-in 40 s, which shows that a value on the component goes
  // before the default.
  holder->B_InterstitialTime = 45;
  publisher.groups = {"B"};
  EXPECT_EQ(holder->ChooseInterstitialTime(), 45.0f) << "authored times win";
}

TEST_F(HolderTest, EveryBuildsFirstStageRegistersAndSetsUpAdsOnlyOnce) {
  publisher.groups = {"C"};
  vl::LogCapture log;
  // Each call stands for one level build, since a build runs the first stage again on the same
  // holder.
  for (int build = 0; build < 3; ++build) holder->AwakeAsync();
  EXPECT_EQ(LevelManager::LevelLoaded.size(), 1u);
  EXPECT_TRUE(holder->IsRegisteredForLevelLoaded());
  EXPECT_EQ(publisher.inits, 1);
  EXPECT_EQ(publisher.interval, 50.0f);
  EXPECT_EQ(log.Count("Interstitial time setted to 50"), 1);
  EXPECT_EQ(holder->adsTimer.initTime, 50.0f);

  LevelManager::ResetStatics();  // the level manager forgot its callbacks: the next build registers again
  // A holder that merely remembered having registered would leave the list empty here. It has to
  // notice that its callback is gone.
  holder->AwakeAsync();
  EXPECT_EQ(LevelManager::LevelLoaded.size(), 1u);

  // Compared through each interface, because the two base parts of one holder can lie at different
  // addresses.
  EXPECT_EQ(engine.Get<ILevelContents>(), static_cast<ILevelContents*>(holder));
  EXPECT_EQ(engine.Get<ILevelMuseum>(), static_cast<ILevelMuseum*>(holder));
  scene().Destroy(holder->gameObject());
  // The frame lets the destruction finish before its effects are checked. Afterwards the static
  // list, the instance pointer and both engine services must have let go of the holder, or later
  // calls would reach freed memory.
  Step();
  EXPECT_TRUE(LevelManager::LevelLoaded.empty()) << "removed with its holder";
  EXPECT_EQ(CustomLevelHolder::Instance, nullptr);
  EXPECT_EQ(engine.Get<ILevelContents>(), nullptr) << "the libraries below no longer reach it";
  EXPECT_EQ(engine.Get<ILevelMuseum>(), nullptr);
}

TEST_F(HolderTest, TheCountdownShowsAnInterstitialAndWaitsWhileOneIsOnScreen) {
  publisher.groups = {"A"};  // 30 s
  holder->AwakeAsync();
  holder->StartAsync();
  // These 2 s must not count towards the interval: the full 30 s are still needed once the holder
  // is ready.
  Step(100);
  EXPECT_EQ(publisher.shown, 0) << "no level registered yet";
  holder->isReadyToUpdate = true;
  vl::LogCapture log;
  // At 0.02 s a frame, 1499 frames are 29.98 s and 2 more make 30.02 s. The margin of a frame on
  // either side absorbs rounding in the summed time.
  Step(1499);
  EXPECT_EQ(publisher.shown, 0);
  Step(2);
  EXPECT_EQ(publisher.shown, 1);
  EXPECT_TRUE(log.Contains("Interstitial must be showed"));
  Step(3000);  // a minute with the advertisement on screen: the countdown keeps restarting
  EXPECT_EQ(publisher.shown, 1);
  // Set to 0 by hand, since this publisher does not touch the time scale. The close callback has
  // to bring it back to 1.
  engine.time().timeScale = 0.0;  // the advertisement paused the game
  publisher.Close();
  EXPECT_TRUE(log.Contains("Intestial callback over"));
  EXPECT_EQ(engine.time().timeScale, 1.0);
  // After closing, the next advertisement again takes the whole 30 s, although a minute passed
  // while the first was showing.
  Step(1499);
  EXPECT_EQ(publisher.shown, 1);
  Step(2);
  EXPECT_EQ(publisher.shown, 2);
}

// ---- Across real level builds
// ------------------------------------------------------------------------------

TEST_F(FlowFixture, TheHolderFollowsEveryBuildWithOneRegistration) {
  BuildGameScene();
  scene().BeginConstruction();
  auto& holder = scene().CreateGameObject("Holder").AddComponent<CustomLevelHolder>();
  // Set before any frame runs, so the holder already knows its generator when the first build
  // finishes.
  holder._generator = generator;
  scene().EndConstruction();
  ASSERT_TRUE(StepUntilBuilt(1));
  // The number is a running total, not a count of further builds: the first restart waits for
  // build 2, the last for build 4.
  for (int build = 2; build <= 4; ++build) {
    EventManager::Invoke("Restart");
    ASSERT_TRUE(StepUntilBuilt(build));
    // Checked after each rebuild, because the restart replaces the level object and a pointer kept
    // from the build before would be stale.
    EXPECT_EQ(holder.CurrentLevelObject(), generator->CurrentLevel.Get());
  }
  EXPECT_TRUE(holder.isReadyToUpdate);
  EXPECT_EQ(LevelManager::LevelLoaded.size(), 1u)
      << "the holder's callback, once, is all the scene registers";
  EXPECT_TRUE(holder.IsRegisteredForLevelLoaded());
  EXPECT_EQ(publisher.interstitialInits, 1) << "four builds, one ads set-up";
  EXPECT_EQ(holder.Player.Get(), nullptr) << "the fixture levels carry no vehicle";
}

// Both fixture levels carry no LevelHandler; only M0 is in the fixture's level list.
struct MissingHandlerCase {
  const char* path;
  vl::LogLevel level;
};

class MissingHandler : public FlowFixture, public ::testing::WithParamInterface<MissingHandlerCase> {
 protected:
  LevelsConfig only;  // what --level plays: a list of the one level named
};

// Both cases give the level the same name, "Opened", and differ in the template path alone, so the
// path must decide between warning and debug line.
TEST_P(MissingHandler, WarnsForAListedLevelAndIsADebugLineForADevelopmentOne) {
  auto data = std::make_unique<TemplateLevelData>();
  data->Name = "Opened";
  data->TemplateReference.path = GetParam().path;
  only.Main.push_back(std::move(data));
  // The list is replaced before the scene exists, so the very first build takes its single entry,
  // at index 0.
  LevelManager::UseLevels(only);
  LevelManager::SetLevelIndex(0);
  // Opened before the scene is built, because the message appears while the level loads.
  vl::LogCapture log;
  BuildGameScene();
  scene().BeginConstruction();
  scene().CreateGameObject("Holder").AddComponent<CustomLevelHolder>()._generator = generator;
  scene().EndConstruction();
  ASSERT_TRUE(StepUntilBuilt(1));
  std::vector<vl::LogLevel> levels;
  for (const vl::LogEntry& e : log.Entries())
    if (e.text.find("has no LevelHandler") != std::string::npos) levels.push_back(e.level);
  // Comparing the whole list also fails when the message is missing or logged twice, not just when
  // its level is wrong.
  EXPECT_EQ(levels, std::vector<vl::LogLevel>{GetParam().level});
}

INSTANTIATE_TEST_SUITE_P(Levels, MissingHandler,
                         ::testing::Values(MissingHandlerCase{"Levels/M0.json", vl::LogLevel::Warning},
                                           MissingHandlerCase{"Levels/Dev.json", vl::LogLevel::Debug}));

// ---- LevelHandler
// ------------------------------------------------------------------------------------------

class LevelHandlerTest : public vl::testing::EngineFixture {
 protected:
  LevelHandlerTest() : store(vl::PreferencesStore::OpenInMemory()) {
    // Provided before the first component is added, so the components find the store from the
    // start.
    engine.Provide<vl::PreferencesStore>(store.get());
    vl::Scene& s = scene();
    s.BeginConstruction();
    level = &s.CreateGameObject("Level");
    handler = &level->AddComponent<LevelHandler>();
    player = &level->AddComponent<Player>();
    player->InfoStats = &level->AddComponent<PlayerInfoStats>();
    level->AddComponent<PlayerLogic>()._player = player;
    level->AddComponent<PlaneGridGeneratorsHolder>();
    for (const char* name : {"ZoneA", "ZoneB"}) {
      zones.push_back(&s.CreateGameObject(name, &level->transform()).AddComponent<ZoneLocker>());
      zones.back()->unlockValue = 0;  // reached with no wins: the check unlocks it with the show allowed
      // A starting value that measuring cannot leave in place: with no wins it becomes 0, which
      // proves the check ran.
      zones.back()->currentValue = -1;
    }
    vl::GameObject& hidden = s.CreateGameObject("HiddenZone", &level->transform());
    // Left out of zones on purpose. The found list must equal zones, so picking up this inactive
    // one would fail the test.
    hidden.AddComponent<ZoneLocker>();
    hidden.SetActive(false);
    chest = &s.CreateGameObject("Chest", &level->transform()).AddComponent<ChestWithGold>();
    // The found-chest log line prints this position with two decimals, as (1.00, 0.00, 2.50).
    chest->transform().SetPosition(glm::vec3(1, 0, 2.5f));
    vl::GameObject& spawnerObject = s.CreateGameObject("Spawner", &chest->transform());
    auto& spawner = spawnerObject.AddComponent<ItemSpawner>();
    vl::GameObject& inChest = s.CreateGameObject("PieceInChest", &spawnerObject.transform());
    chestPiece = &inChest.AddComponent<CollectionItemPiece>();
    inChest.SetActive(false);
    // The piece is the spawner's template and sits below the chest, so it belongs in the list of
    // pieces in chests and must stay out of the list of lying ones, though it is inactive.
    spawner.spawnTemplate = &inChest;
    lyingPiece = &s.CreateGameObject("Piece", &level->transform()).AddComponent<CollectionItemPiece>();
    vl::GameObject& pile = s.CreateGameObject("Pile", &level->transform());
    stack = &pile.AddComponent<CollectableSandStack>();
    // Inactive like the hidden zone, but stacks are collected all the same.
    pile.SetActive(false);
    vl::GameObject& museumObject = s.CreateGameObject("Museum", &level->transform());
    museum = &museumObject.AddComponent<CollectionMuseum>();
    museumObject.SetActive(false);
    // The player is handed over directly, since no generator is there to announce the level.
    s.CreateGameObject("Holder").AddComponent<CustomLevelHolder>().Player = player;
    s.EndConstruction();
  }
  // Stops after the second stage, because the search for contents starts there and finishes some
  // frames later.
  void RunFirstTwoStages() {
    handler->AwakeAsync();
    handler->StartAsync();
  }

  // The store dies before the base class and its engine, so the scene is unloaded while components
  // can still use it.
  ~LevelHandlerTest() override { engine.scenes().UnloadAll(); }

  std::unique_ptr<vl::PreferencesStore> store;
  vl::GameObject* level = nullptr;
  LevelHandler* handler = nullptr;
  Player* player = nullptr;
  std::vector<ZoneLocker*> zones;
  ChestWithGold* chest = nullptr;
  CollectionItemPiece* chestPiece = nullptr;
  CollectionItemPiece* lyingPiece = nullptr;
  CollectableSandStack* stack = nullptr;
  CollectionMuseum* museum = nullptr;
};

// Turns references into plain pointers, keeping order and repeats, so that comparing with an
// expected list also catches duplicates and a changed order.
template <class T>
std::vector<T*> Raw(const std::vector<vl::Ref<T>>& refs) {
  std::vector<T*> out;
  for (const auto& r : refs) out.push_back(r.Get());
  return out;
}

TEST_F(LevelHandlerTest, ContentsArriveAtTheThirdEndOfFrameAfterTheSecondStage) {
  // Starts above zero so the later check for 0 shows that finding the contents resets the count.
  player->InfoStats->curLevelCollectedChestsCount = 4;
  vl::LogCapture log;
  RunFirstTwoStages();
  EXPECT_EQ(handler->GetCollectionMuseum(), museum) << "found in the first stage, inactive as it is";
  // Two frames must not be enough: the lists stay empty until the third, so code that reads them
  // earlier sees no contents. contentsFound tells that apart from a level that has none.
  Step(2);
  EXPECT_TRUE(handler->ZonesLockers.empty());
  EXPECT_FALSE(handler->contentsFound());
  Step();
  EXPECT_TRUE(handler->contentsFound());
  EXPECT_EQ(Raw(handler->ZonesLockers), zones) << "active ones only, each once";
  for (ZoneLocker* z : zones) {
    EXPECT_EQ(z->currentValue, 0) << "progress measured";
    EXPECT_TRUE(z->isCameraAlreadyReplaced) << "checked with the camera show allowed";
    EXPECT_FALSE(z->GetIsLocked());
    EXPECT_TRUE(z->gameObject().activeSelf()) << "not a tutorial level";
  }
  EXPECT_TRUE(log.Contains("founded 2 zones on level"));
  EXPECT_TRUE(log.Contains("zones lockers size : 2"));
  EXPECT_EQ(Raw(handler->ChestWithGolds), std::vector<ChestWithGold*>{chest});
  EXPECT_TRUE(log.Contains("Found chest! Chest | (1.00, 0.00, 2.50)"));
  EXPECT_EQ(player->InfoStats->curLevelCollectedChestsCount, 0);
  EXPECT_EQ(Raw(handler->CollectionItemPiecesInChests), std::vector<CollectionItemPiece*>{chestPiece});
  EXPECT_EQ(Raw(handler->CollectionItemPieces), std::vector<CollectionItemPiece*>{lyingPiece});
  EXPECT_TRUE(log.Contains("Collection item pieces in chests size : 1"));
  EXPECT_TRUE(log.Contains("Collection item pieces size : 1"));
  EXPECT_EQ(Raw(handler->CollectableSandStacks), std::vector<CollectableSandStack*>{stack}) << "inactive too";
}

TEST_F(LevelHandlerTest, ATutorialLevelDeactivatesEveryZoneItFinds) {
  // Has to be set before the stages run, as the zones are dealt with when the contents arrive.
  handler->isTutorial = true;
  RunFirstTwoStages();
  Step(3);
  ASSERT_EQ(handler->ZonesLockers.size(), 2u);
  // Deactivated zones stay in the list, and their value has still moved from -1 to 0.
  for (ZoneLocker* z : zones) {
    EXPECT_FALSE(z->gameObject().activeSelf());
    EXPECT_EQ(z->currentValue, 0) << "still checked and set up";
  }
}

TEST_F(LevelHandlerTest, WithoutAMuseumEveryQuestionIsLogged) {
  scene().Destroy(museum->gameObject());
  // Lets the destruction finish, so the first stage cannot find the museum on its way out.
  Step();
  vl::LogCapture log;
  RunFirstTwoStages();
  EXPECT_EQ(handler->GetCollectionMuseum(), nullptr);
  EXPECT_EQ(handler->GetCollectionMuseum(), nullptr);
  // Two questions, two log lines: the missing result is not remembered silently, and the stages
  // themselves add no line.
  EXPECT_EQ(log.Count("Collection Museum missed"), 2);
}

TEST_F(LevelHandlerTest, TheHolderPointsAtTheLevelsParts) {
  auto* holder = CustomLevelHolder::Instance;
  ASSERT_NE(holder, nullptr);
  vl::GameObject& generatorObject = scene().CreateGameObject("LevelManager");
  auto& generator = generatorObject.AddComponent<SimpleLevelGenerator>();
  // Assigned by hand in place of a real build, so OnLevelLoaded can be called directly below.
  generator.CurrentLevel = level;
  vl::GameObject& building = scene().CreateGameObject("Generator");
  // Stands outside the level object, so searching just the level's children would not find it.
  auto& sandGenerator = building.AddComponent<ZoneSandGeneratorHandler>();
  holder->_generator = &generator;
  // The constructor already set this player. Without the reset the check below would pass even if
  // OnLevelLoaded looked nothing up.
  holder->Player.Reset();
  holder->OnLevelLoaded();
  EXPECT_EQ(holder->CurrentLevel.Get(), handler);
  EXPECT_EQ(holder->Player.Get(), player);
  EXPECT_EQ(holder->Planes.Get(), level->GetComponent<PlaneGridGeneratorsHolder>());
  EXPECT_EQ(holder->ZoneSandGeneratorHandler.Get(), &sandGenerator);
  // The scene has no cleaner, and a part that is absent leaves its reference null without keeping
  // the holder from becoming ready.
  EXPECT_EQ(holder->ZoneSandCleanerHandler.Get(), nullptr);
  EXPECT_TRUE(holder->isReadyToUpdate);
}

}  // namespace
}  // namespace game::testing
