// The level's steps (stars), the tutorial that ends the tutorial island, and the gate that ends a level.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/render/components/mesh_renderer.h"
#include "flow_fixture.h"
#include "game/digging/plane_transforms_grid_generator.h"
#include "game/digging/vehicle/path_replay.h"
#include "game/digging/vehicle/player.h"
#include "game/digging/vehicle/player_controller.h"
#include "game/digging/vehicle/player_logic.h"
#include "game/flow/level_progress_saver.h"
#include "game/flow/level_step_progression.h"
#include "game/services/variable_tracker.h"
#include "game/toolkit/prefs.h"
#include "game/ground/event_senders.h"
#include "game/ground/events/game_flow_events.h"
#include "game/ground/trigger_actions.h"
#include "game/meta/cleaning_tutorial.h"
#include "game/meta/level_handler.h"
#include "game/meta/level_contents.h"
#include "game/meta/tutorial.h"
#include "game/meta/tutorial_marker.h"
#include "game/zones/plot_effects.h"
#include "game/sale/next_level_handle.h"

namespace game::testing {
namespace {

// Counts how often it was sent.
class CountingSender : public vl::Component, public IEventSender {
 public:
  int sent = 0;
  void Send() override { ++sent; }
};

// Base fixture for the step tests and for the build and gate fixtures below. Each step of a built
// level gets its own counter, so `actions[i]->sent` tells how often step i has fired.
class LevelProgression : public FlowFixture {
 protected:
  // Puts the steps in the order given. The tests list targets in ascending order, and the last one
  // is also the scale that progress is measured against. A call removes no earlier level and
  // appends to `actions`, so a test that builds several levels has to clear the vector first if
  // index i is to mean step i of the newest one.
  LevelStepProgression& MakeProgression(std::initializer_list<float> targets) {
    scene().BeginConstruction();
    vl::GameObject& level = scene().CreateGameObject("Level");
    auto& progression = level.AddComponent<LevelStepProgression>();
    for (float target : targets) {
      auto& action = level.AddComponent<CountingSender>();
      progression._steps.push_back({target, &action});
      actions.push_back(&action);
    }
    scene().EndConstruction();
    return progression;
  }
  // Non-owning: the counters are components of the level object and are reachable only as long as
  // the scene keeps that object.
  std::vector<CountingSender*> actions;
};

TEST_F(LevelProgression, ReachesTheStepsTheClearedFractionHasMetAndFiresEachActionOnce) {
  LevelStepProgression& progression = MakeProgression({0.3f, 0.6f, 1.0f});
  // 0.65 has passed 0.3 and 0.6 but not 1.0, so two steps count as reached. The same value is fed
  // five times because the measure runs every frame, and a step that compared only value and
  // target would fire five times.
  for (int frame = 0; frame < 5; ++frame) progression.UpdateProgress(0.65f);
  EXPECT_EQ(progression.GetReachedProgressLevels(), 2);
  EXPECT_FLOAT_EQ(progression.CurrentProgress, 0.65f);
  EXPECT_EQ(actions[0]->sent, 1) << "a step's action fires once, however often the measure runs";
  EXPECT_EQ(actions[1]->sent, 1);
  EXPECT_EQ(actions[2]->sent, 0);

  // The measure can fall below a target already met, here from 0.65 to 0.2, which is under even
  // the first one. The reached count must not follow it down.
  progression.UpdateProgress(0.2f);
  EXPECT_EQ(progression.GetReachedProgressLevels(), 2)
      << "a reached step stays reached while the level lives";
  // Clear forgets the reached steps, and nothing is restored afterwards, so the next update meets
  // all three targets afresh and the first action fires a second time. StepsAcrossBuilds shows the
  // other case, where restored progress keeps an old step silent.
  progression.Clear();
  EXPECT_EQ(progression.GetReachedProgressLevels(), 0);
  progression.UpdateProgress(1.0f);
  EXPECT_EQ(progression.GetReachedProgressLevels(), 3);
  EXPECT_EQ(actions[0]->sent, 2) << "after a clear (a new build) the step is reached anew";
}

// A target of zero would be met by a plain "cleared >= target" before any digging. It has to wait
// until the cleared fraction is above zero, and then it is reached together with the 0.5 step in a
// single update.
TEST_F(LevelProgression, NothingIsReachedAtZeroEvenWithAZeroTarget) {
  LevelStepProgression& progression = MakeProgression({0.0f, 0.5f});
  progression.UpdateProgress(0.0f);
  EXPECT_EQ(progression.GetReachedProgressLevels(), 0);
  progression.UpdateProgress(0.5f);
  EXPECT_EQ(progression.GetReachedProgressLevels(), 2);
  // Progress is the cleared fraction relative to the last target: 0.5 cleared with a last target
  // of 0.5 gives a full 1.0. In the tests whose last target is 1.0 the two numbers coincide.
  EXPECT_FLOAT_EQ(progression.CurrentProgress, 1.0f);
}

TEST_F(LevelProgression, ReachesStepsByTheClearedFractionAndCountsThemAsLevelStars) {
  struct Case {
    float cleared;
    int reached;
    float current;
  };
  // The cases sit around the edges: 0.29 is just short of the first target, 0.3 meets it exactly
  // and counts, 0.65 lies between the second and third, and 1.0 reaches all three.
  for (const Case c : {Case{0.29f, 0, 0.29f}, Case{0.3f, 1, 0.3f}, Case{0.65f, 2, 0.65f}, Case{1.0f, 3, 1.0f}}) {
    SCOPED_TRACE(c.cleared);
    // Drops the counters of the previous pass, whose level is still a different object, before the
    // new level adds its own.
    actions.clear();
    LevelStepProgression& progression = MakeProgression({0.3f, 0.6f, 1.0f});
    progression.Clear();
    std::vector<int> stages;
    // -1 lies outside the range of progress, so a later match proves that the listener was really
    // called.
    float shown = -1;
    // Both listeners hold references to locals of this pass. The progression is updated only by
    // the explicit calls below, inside the lifetime of those locals; this test runs no frames.
    progression.StageChanged.Add(Callback<void(int)>([&stages](int index) { stages.push_back(index); }));
    progression.ProgressChanged.Add(Callback<void(float)>([&shown](float value) { shown = value; }));
    for (int frame = 0; frame < 3; ++frame) progression.UpdateProgress(c.cleared);
    EXPECT_EQ(progression.GetReachedProgressLevels(), c.reached);
    EXPECT_FLOAT_EQ(progression.CurrentProgress, c.current);
    EXPECT_FLOAT_EQ(shown, c.current) << "the bar is told the progress after every measure";
    // The star count is read through the variable tracker by key and not from the progression,
    // which checks that the count is published as well as kept.
    EXPECT_FLOAT_EQ(VariableTracker::GetDataAnyWay(LevelStepProgression::kStarsVariable).CurrentValue(),
                    static_cast<float>(c.reached));
    std::vector<int> expected;
    // StageChanged carries the zero-based index of the step: with two steps reached the list is
    // {0, 1}.
    for (int i = 0; i < c.reached; ++i) expected.push_back(i);
    EXPECT_EQ(stages, expected) << "each step announced once, in order, however often the measure runs";
  }
}

// With no steps there is no last target to scale by, and with a last target of zero the division
// would be by zero. Both give progress 0 even with 0.7 cleared, and even the zero target stays
// unreached.
TEST_F(LevelProgression, ALevelWithoutStepsOrWithALastTargetOfZeroMeasuresNoProgress) {
  for (const std::initializer_list<float> targets : {std::initializer_list<float>{},
                                                     std::initializer_list<float>{0.0f}}) {
    SCOPED_TRACE(targets.size());
    LevelStepProgression& progression = MakeProgression(targets);
    float shown = -1;
    progression.ProgressChanged.Add(Callback<void(float)>([&shown](float value) { shown = value; }));
    progression.UpdateProgress(0.7f);
    EXPECT_EQ(progression.CurrentProgress, 0.0f);
    // The listener started at -1, so 0 here means the bar is still told, although there is nothing
    // to measure.
    EXPECT_EQ(shown, 0.0f);
    EXPECT_EQ(progression.GetReachedProgressLevels(), 0);
  }
}

// A level with a vehicle whose dug cells drive the per-frame measure, built again the way a restart or a
// restored snapshot builds it: cleared, the stored progress restored, the recorded path replayed.
class StepsAcrossBuilds : public LevelProgression {
 protected:
  // Wires the chain from digging to stars: the player's cell counts are measured each frame by
  // PlayerLogic and end up in the progression. With 100 initial cells, a removed count of 35 reads
  // directly as a cleared fraction of 0.35. The tutorial state is set to completed first, and
  // Rebuild runs last so that each test starts from a level built in the usual way.
  StepsAcrossBuilds() {
    Tutorial::SetState(1);
    progression = &MakeProgression({0.3f, 0.6f, 1.0f});
    scene().BeginConstruction();
    vl::GameObject& level = progression->gameObject();
    saver = &level.AddComponent<LevelProgressSaver>();
    vl::GameObject& vehicle = scene().CreateGameObject("Vehicle");
    player = &vehicle.AddComponent<Player>();
    auto& controller = vehicle.AddComponent<PlayerController>();
    controller.SetIsLevelProgressionEnabled(true);
    player->Controller = &controller;
    player->InitCellsCount = 100;
    level.AddComponent<PlayerLogic>()._player = player;
    scene().EndConstruction();
    progression->LateStartAsync();
    Rebuild();
  }
  // `Repeated` is static and would outlast the test, so the end of the replay is restored here
  // whatever state the test leaves it in.
  ~StepsAcrossBuilds() override { PathReplay::Repeated = true; }
  // Sets the total number of dug cells, not an amount to add, and runs one frame so that the
  // measure picks it up. Dig(0) therefore means nothing has been dug in this build.
  void Dig(int removed) {
    player->RemovedCellsCount = removed;
    Step();
  }
  // The order matters: Clear would wipe out the restored steps if it ran after RestoreValue.
  void Rebuild() {  // what the level's loaded actions do
    player->RemovedCellsCount = 0;
    progression->Clear();
    LevelProgressSaver::RestoreValue();
  }
  std::vector<int> Sent() const {
    std::vector<int> sent;
    for (const CountingSender* action : actions) sent.push_back(action->sent);
    return sent;
  }
  LevelStepProgression* progression = nullptr;
  LevelProgressSaver* saver = nullptr;
  Player* player = nullptr;
};

TEST_F(StepsAcrossBuilds, AStepsActionFiresOnceAlsoWhenTheLevelIsBuiltAgainAndItsPathReplayed) {
  Dig(35);
  EXPECT_EQ(Sent(), (std::vector<int>{1, 0, 0}));
  EXPECT_FLOAT_EQ(Prefs().GetFloat(LevelProgressSaver::kKey, 0), 0.35f) << "stored when the step is reached";

  Rebuild();
  EXPECT_EQ(progression->GetReachedProgressLevels(), 1) << "the stored progress brings the step back";
  // The measure now reads 0 while the stored progress says 0.35. The restored step must survive
  // this frame.
  Dig(0);
  EXPECT_EQ(progression->GetReachedProgressLevels(), 1) << "before the replay has dug anything again";

  PathReplay::Repeated = false;  // the replay digs the recorded path again, and a little further
  Dig(35);
  // 0.62 passes the second target while the replay is still running, so the step counts as reached
  // but its action stays silent.
  Dig(62);
  PathReplay::Repeated = true;
  // The same amount again, now with the replay over: the step reached during it must not fire
  // late.
  Dig(62);
  EXPECT_EQ(progression->GetReachedProgressLevels(), 2);
  EXPECT_EQ(Sent(), (std::vector<int>{1, 0, 0})) << "nothing fires again for ground dug in an earlier build";

  // The third step is the first one reached by digging after the replay, so it fires, while the
  // second stays at zero for good.
  Dig(100);
  EXPECT_EQ(Sent(), (std::vector<int>{1, 0, 1})) << "a step first reached in this build fires";

  LevelProgressSaver::Clear();  // the next level
  // The fallback of -1 tells a stored zero from a missing key: Clear writes 0 and does not just
  // remove the entry.
  EXPECT_EQ(Prefs().GetFloat(LevelProgressSaver::kKey, -1), 0.0f);
  // The progression has not been cleared and still stands at full progress, so a Save that wrote
  // it out unconditionally would bring the old value back.
  LevelProgressSaver::Save();   // the restart that follows saves again
  EXPECT_EQ(Prefs().GetFloat(LevelProgressSaver::kKey, -1), 0.0f) << "the old level's progress stays gone";
}

class GateFlow : public LevelProgression {
 protected:
  // A gate with its panel: open, the panel sends "Win"; closed, it sends "Gate_Closed".
  GateFlow() {
    // A single step at 0.3 is enough here: the gate depends on a step having been reached, not on
    // the whole level being cleared.
    progression = &MakeProgression({0.3f});
    progression->LateStartAsync();
    scene().BeginConstruction();
    handle = &scene().CreateGameObject("Gate").AddComponent<NextLevelHandle>();
    vl::GameObject& hud = scene().CreateGameObject("Hud");
    auto& panel = hud.AddComponent<NextLevelPanel>();
    root = &scene().CreateGameObject("Panel", &hud.transform());
    // The panel starts hidden, so a visible root later can only come from the vehicle entering the
    // trigger.
    root->SetActive(false);
    auto& win = hud.AddComponent<CustomVoidSender>();
    win._eventName = GameFlowEvents::kWin;
    auto& closed = hud.AddComponent<CustomVoidSender>();
    closed._eventName = EventKey("Gate_Closed");
    // Turns the gate's availability into one of two events: true sends the win, false sends the
    // closed notice.
    auto& available = hud.AddComponent<BoolAction>();
    available._enabledAction = &win;
    available._disabledAction = &closed;
    panel._root = root;
    panel._availableAction = &available;
    vehicle = &scene().CreateGameObject("Vehicle");
    vehicle->SetTag("Player");
    vehicleCollider = &vehicle->AddComponent<vl::BoxCollider>();
    vehicleCollider->isTrigger = true;
    scene().EndConstruction();
    handle->LateStartAsync();
    // Logging starts only after the gate has finished its late start, and covers just these two
    // events, so the tests can compare the whole log.
    Bus({"Win", "Gate_Closed"});
  }
  LevelStepProgression* progression = nullptr;
  NextLevelHandle* handle = nullptr;
  vl::GameObject* root = nullptr;
  vl::GameObject* vehicle = nullptr;
  vl::BoxCollider* vehicleCollider = nullptr;
};

TEST_F(GateFlow, OpensOnceAStepIsReachedAndThenEndsTheLevelWhenTheVehicleDrivesOn) {
  Step(2);
  EXPECT_FALSE(handle->isAvailable);
  // The trigger callbacks are called directly, so no physics contact or vehicle movement is
  // needed.
  handle->OnTriggerEnter(*vehicleCollider);
  EXPECT_TRUE(root->activeSelf());
  handle->OnTriggerExit(*vehicleCollider);
  EXPECT_FALSE(root->activeSelf());
  EXPECT_EQ(busLog, std::vector<std::string>{"Gate_Closed"}) << "closed: no win";

  // 0.31 is just past the 0.3 target. The gate takes up the change in the frame that follows.
  progression->UpdateProgress(0.31f);
  Step();
  EXPECT_TRUE(handle->isAvailable);
  EXPECT_EQ(busLog.size(), 1u) << "opening alone ends nothing";
  handle->OnTriggerEnter(*vehicleCollider);
  EXPECT_EQ(busLog, (std::vector<std::string>{"Gate_Closed", "Win"}));
}

// No exit and no second enter happens here: the vehicle enters while the gate is closed, which
// logs the refusal, and the opening itself has to send the win because the vehicle is still
// inside.
TEST_F(GateFlow, OpeningWhileTheVehicleStandsOnItEndsTheLevelWithoutDrivingOffAndOn) {
  handle->OnTriggerEnter(*vehicleCollider);
  progression->UpdateProgress(0.5f);
  Step();
  EXPECT_EQ(busLog, (std::vector<std::string>{"Gate_Closed", "Win"}));
}

// ================================================= Tutorial ================================================

class TutorialFlow : public FlowFixture {
 protected:
  // A tutorial level: two checkpoints, an arena locked from the start whose unlock is counted.
  void MakeTutorialLevel(bool isTutorial) {
    scene().BeginConstruction();
    vl::GameObject& level = scene().CreateGameObject("Level");
    level.AddComponent<LevelHandler>().isTutorial = isTutorial;
    tutorial = &level.AddComponent<Tutorial>();
    tutorial->delayBeforeShowBuildings = 0.1f;
    tutorial->delayBeforeShowPopup = 0.1f;
    for (int i = 0; i < 2; ++i) {
      vl::GameObject& point = scene().CreateGameObject("Checkpoint", &level.transform());
      checkpoints.push_back(&point.AddComponent<TutorialCheckpoint>());
      // `back()` is the checkpoint just made, so this tutorial gets only its own two even when
      // `checkpoints` still holds some from an earlier level.
      tutorial->_checkpoints.push_back(checkpoints.back());
    }
    locker = &level.AddComponent<ArenaLocker>();
    locker->_isLocked = true;
    unlocked = &level.AddComponent<CountingSender>();
    locker->unlocked.push_back(unlocked);
    completed = &level.AddComponent<CountingSender>();
    tutorial->_events.completed.push_back(completed);
    tutorial->_locker = locker;
    scene().EndConstruction();
    // The start phases are run by hand, in this order, only after the checkpoints, locker and
    // events are wired.
    tutorial->AwakeAsync();
    tutorial->StartAsync();
    tutorial->LateStartAsync();
  }
  Tutorial* tutorial = nullptr;
  std::vector<TutorialCheckpoint*> checkpoints;
  ArenaLocker* locker = nullptr;
  CountingSender* unlocked = nullptr;
  CountingSender* completed = nullptr;
};

TEST_F(TutorialFlow, HidesItsBuildingsWhileItRunsAndBringsThemBackAfterTheEndSceneStoringCompletionOnce) {
  Tutorial::SetState(0);
  scene().BeginConstruction();
  vl::GameObject& gate = scene().CreateGameObject("Gate");
  gate.transform().SetPosition(glm::vec3(10.0f, 0.0f, -5.0f));
  ProcPosChanger& gateChanger = gate.AddComponent<ProcPosChanger>();
  gateChanger.replaceDuration = 0.1f;
  vl::GameObject& level = scene().CreateGameObject("Level");
  level.AddComponent<LevelHandler>().isTutorial = true;
  tutorial = &level.AddComponent<Tutorial>();
  tutorial->delayBeforeShowBuildings = 0.1f;
  tutorial->delayBeforeShowPopup = 0.1f;
  tutorial->replaceYValue = -5.0f;
  tutorial->hideWhenTutorialChangers.push_back(&gateChanger);
  vl::GameObject& point = scene().CreateGameObject("Checkpoint", &level.transform());
  checkpoints.push_back(&point.AddComponent<TutorialCheckpoint>());
  tutorial->_checkpoints.push_back(checkpoints.back());
  scene().EndConstruction();
  tutorial->AwakeAsync();
  tutorial->StartAsync();
  tutorial->LateStartAsync();
  Step(10);
  EXPECT_FLOAT_EQ(gate.transform().position().y, -5.0f) << "lowered while the tutorial runs";
  EXPECT_FLOAT_EQ(gate.transform().position().x, 10.0f);

  // The only checkpoint of this level, so reaching it completes the tutorial and stores state 1 at
  // once, before the end scene has raised the gate.
  checkpoints[0]->TryGet();
  EXPECT_EQ(Tutorial::State(), 1);
  Step(5);
  EXPECT_FLOAT_EQ(gate.transform().position().y, -5.0f) << "still down during the first part of the end scene";
  Step(30);
  EXPECT_TRUE(tutorial->endRoutineDone());
  EXPECT_NEAR(gate.transform().position().y, 0.0f, 1e-4f) << "back where it stood";

  // Completion is stored once: a later build of the tutorial island begins nothing and hides nothing.
  Tutorial* first = tutorial;
  // State 1 is left in place on purpose: the second level is a tutorial level too, and only the
  // stored completion keeps it from beginning.
  MakeTutorialLevel(true);
  EXPECT_NE(tutorial, first);
  EXPECT_FALSE(tutorial->begun());
  EXPECT_EQ(Tutorial::State(), 1);
}

// A level registry that says which level is current, for the tutorial's condition.
struct OneLevel final : ILevelContents {
  LevelHandler* level = nullptr;
  LevelHandler* CurrentLevelHandler() const override { return level; }
  Player* CurrentPlayer() const override { return nullptr; }
};

TEST_F(TutorialFlow, TheArrowLeadsToTheSaleZoneWhenFullThenToTheUpgradePodiumAndStopsAtTheShop) {
  Tutorial::SetState(0);
  scene().BeginConstruction();
  vl::GameObject& level = scene().CreateGameObject("Level");
  OneLevel contents;
  contents.level = &level.AddComponent<LevelHandler>();
  contents.level->isTutorial = true;
  engine.Provide<ILevelContents>(&contents);
  vl::GameObject& sale = scene().CreateGameObject("SaleZone");
  vl::GameObject& podium = scene().CreateGameObject("UpgradeBuilding");
  vl::GameObject& guide = scene().CreateGameObject("Guide");
  vl::GameObject& root = scene().CreateGameObject("Root", &guide.transform());
  root.SetActive(false);
  auto& marker = guide.AddComponent<UiMarker>();
  marker._root = &root;
  auto& leader = guide.AddComponent<TutorialMarker>();
  leader._dropZone = &sale;
  leader._upgradeZone = &podium;
  vl::GameObject& sellHint = scene().CreateGameObject("SellHint", &root.transform());
  vl::GameObject& upgradeHint = scene().CreateGameObject("UpgradeHint", &root.transform());
  sellHint.SetActive(false);
  upgradeHint.SetActive(false);
  leader.dropZoneHint = &sellHint;
  leader.upgradeZoneHint = &upgradeHint;
  scene().EndConstruction();

  struct Beat {
    const char* event;
    vl::GameObject* target;
    vl::GameObject* hint;  // the line of text shown, if any
  };
  // The beats run in sequence on one guide, so each result depends on those before it.
  // SellingEnded leads nowhere at first, but to the podium once a sale has started. When the
  // storage is no longer full, the arrow keeps its target and only the sale hint goes. After
  // OpenShop, even a full storage brings nothing back.
  for (const Beat beat : {Beat{"SellingEnded", nullptr, nullptr}, Beat{"Storage_Fulled", &sale, &sellHint},
                          Beat{"Storage_Not_Fulled", &sale, nullptr}, Beat{"Storage_Fulled", &sale, &sellHint},
                          Beat{"SellingStarted", nullptr, nullptr}, Beat{"SellingEnded", &podium, &upgradeHint},
                          Beat{"Storage_Not_Fulled", &podium, &upgradeHint}, Beat{"OpenShop", nullptr, nullptr},
                          Beat{"Storage_Fulled", nullptr, nullptr}}) {
    SCOPED_TRACE(beat.event);
    EventManager::Invoke(std::string_view(beat.event));
    EXPECT_EQ(marker.target(), beat.target);
    EXPECT_EQ(root.activeSelf(), beat.target != nullptr);
    EXPECT_EQ(sellHint.activeSelf(), beat.hint == &sellHint);
    EXPECT_EQ(upgradeHint.activeSelf(), beat.hint == &upgradeHint);
  }
  EXPECT_TRUE(leader._completed) << "after the shop opens the arrow has done its work";

  // Re-arms the guide, which the shop had finished, so that the other way of ending it, by the
  // tutorial's state, can be checked by itself.
  leader._completed = false;
  EventManager::Invoke(std::string_view("Storage_Fulled"));
  ASSERT_EQ(marker.target(), &sale);
  Tutorial::SetState(1);
  // SetState only changes the stored value; the guide notices it in its next frame.
  Step();
  EXPECT_EQ(marker.target(), nullptr) << "completing the tutorial takes the arrow away";
  EXPECT_FALSE(root.activeSelf());
  EXPECT_FALSE(sellHint.activeSelf());
  EventManager::Invoke(std::string_view("Storage_Fulled"));
  EXPECT_EQ(marker.target(), nullptr) << "a completed tutorial leads nowhere";

  // A guide whose sale zone is missing still shows its line of text, and that line goes with the tutorial.
  Tutorial::SetState(0);
  leader._completed = false;
  leader._dropZone = nullptr;
  EventManager::Invoke(std::string_view("Storage_Fulled"));
  // With no target the arrow has nothing to point at, so the hint has to be cleaned up
  // independently of it.
  ASSERT_TRUE(sellHint.activeSelf());
  Tutorial::SetState(1);
  Step();
  EXPECT_FALSE(sellHint.activeSelf()) << "no hint outlives the tutorial";
  // `contents` is a local of this test, so its registration is withdrawn before it goes out of
  // scope.
  engine.Provide<ILevelContents>(nullptr);
}

TEST(UiMarkerAngle, PointsUpForATargetAboveTheCameraAxisAndRightForOneToItsRight) {
  struct Case {
    glm::vec3 local;
    float degrees;
  };
  // The expected angles equal minus atan2(x, y) in degrees, with counterclockwise positive: (3, 3)
  // gives -45, halfway between up at 0 and right at -90. The depth is 10 in every case.
  for (const Case c : {Case{{0, 5, 10}, 0.0f}, Case{{5, 0, 10}, -90.0f}, Case{{-5, 0, 10}, 90.0f},
                       Case{{3, 3, 10}, -45.0f}}) {
    SCOPED_TRACE(c.degrees);
    EXPECT_NEAR(MarkerAngleDegrees(c.local), c.degrees, 1e-3f);
  }
}

TEST_F(TutorialFlow, CompletesWhenTheLastCheckpointIsReachedAndThenUnlocksTheArena) {
  Tutorial::SetState(0);
  MakeTutorialLevel(true);
  EXPECT_TRUE(tutorial->begun());
  // Starts with the second checkpoint: "last" means the last one still open, not the last in the
  // list.
  checkpoints[1]->TryGet();
  EXPECT_FALSE(Tutorial::Completed()) << "one checkpoint is still open";
  checkpoints[1]->TryGet();
  EXPECT_FALSE(Tutorial::Completed()) << "reaching a checkpoint twice counts once";
  // Send reaches a checkpoint just as TryGet does, so an event action can drive it too.
  checkpoints[0]->Send();
  EXPECT_TRUE(Tutorial::Completed());
  EXPECT_EQ(completed->sent, 1);
  EXPECT_EQ(unlocked->sent, 0) << "the arena opens at the end of the short end scene";
  Step(15);
  EXPECT_TRUE(tutorial->endRoutineDone());
  EXPECT_EQ(unlocked->sent, 1);
  EXPECT_FALSE(locker->_isLocked);
}

TEST_F(TutorialFlow, AnotherLevelOrACompletedTutorialCompletesQuietlyAndOpensTheArenaAtOnce) {
  struct Case {
    bool isTutorial;
    int storedState;
  };
  // The first case is no tutorial level though nothing is stored; the second is one, but already
  // completed. Either condition alone skips the run, and the arena is unlocked during the start
  // phases, without any frame being stepped.
  for (const Case c : {Case{false, 0}, Case{true, 1}}) {
    SCOPED_TRACE(c.isTutorial ? "completed tutorial" : "main level");
    checkpoints.clear();
    Tutorial::SetState(c.storedState);
    MakeTutorialLevel(c.isTutorial);
    EXPECT_FALSE(tutorial->begun());
    EXPECT_TRUE(Tutorial::Completed());
    EXPECT_EQ(unlocked->sent, 1);
    EXPECT_FALSE(tutorial->endRoutineDone()) << "no end scene";
  }
}

TEST_F(TutorialFlow, TheCleaningTaskCompletesAtItsShareOfDugCellsAndReachesItsCheckpoint) {
  Tutorial::SetState(0);
  MakeTutorialLevel(true);
  scene().BeginConstruction();
  vl::GameObject& plane = scene().CreateGameObject("Field");
  plane.transform().SetLocalScale(glm::vec3(10.0f, 1.0f, 10.0f));
  auto& mesh = plane.AddComponent<vl::MeshRenderer>();
  mesh.mesh = vl::MeshKind::Plane;
  auto& grid = plane.AddComponent<PlaneTransformsGridGenerator>();
  grid.targetPlaneTrans = &plane;
  grid.targetPlaneMeshFilter = &mesh;
  grid.targetPlaneMeshRenderer = &mesh;
  // Ten by ten cells make 100, so each removed cell is exactly one percent. The assertion below
  // guards that, since the 84 and 85 counts rest on it.
  grid.cellsDensityX = 10;
  grid.cellsDensityZ = 10;
  grid.minDensity = 1;
  // Runs once the plane, mesh and densities are set, and before the task that measures the grid is
  // added.
  grid.GenerateGrid();
  auto& task = plane.AddComponent<CleaningTutorial>();
  task._generator = &grid;
  task._checkpoint = checkpoints[0];
  scene().EndConstruction();
  ASSERT_EQ(grid.initCellsCount, 100);

  for (int i = 0; i < 84; ++i) grid.RemoveCell(grid.innerCells.back());
  Step();
  EXPECT_FALSE(task.completed()) << "84 % is not yet 85 %";
  // The 85th cell meets the threshold exactly. The task checks its share per frame, hence the
  // Step, and then removes the remaining 15 cells itself.
  grid.RemoveCell(grid.innerCells.back());
  Step();
  EXPECT_TRUE(task.completed());
  EXPECT_TRUE(grid.innerCells.empty()) << "the rest of the task's sand goes with it";
  EXPECT_TRUE(checkpoints[0]->IsReached);
  EXPECT_FALSE(Tutorial::Completed()) << "the other checkpoint is still open";
}

}  // namespace
}  // namespace game::testing
