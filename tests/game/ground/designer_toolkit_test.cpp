// The designer toolkit: actions, triggers, bus senders and listeners, scriptable events.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/time/timer_service.h"
#include "game/ground/event_listeners.h"
#include "game/ground/event_senders.h"
#include "game/ground/events/event_manager.h"
#include "game/ground/scriptable_events.h"
#include "game/ground/trigger_actions.h"
#include "game/ground/triggers.h"
#include "support/engine_fixture.h"

namespace game {
namespace {

// A sender that writes its letter into a shared log: the order and number of firings at a glance.
class Mark : public vl::Component, public IEventSender {
 public:
  // Borrowed, never owned: Send writes through it without a check, so it has to be set before the
  // mark fires. MarkOf points it at the fixture's string.
  std::string* log = nullptr;
  char letter = '?';
  void Send() override { *log += letter; }
};

// Tests build components with Make, hand them marks as their actions, fire them and compare `log`
// with the expected letters. A letter too many, too few or out of place fails the comparison.
class Toolkit : public vl::testing::EngineFixture {
 protected:
  Toolkit() { vl::TimerService::Of(scene()); }

  template <class T>
  T& Make(const char* name = "object") {
    // Each call makes a new object, so components made this way are never siblings. Tests whose
    // components must share an object, such as a trigger and its collider, build that object by
    // hand.
    return scene().CreateGameObject(name).AddComponent<T>();
  }
  // The mark gets an object of its own, so destroying the component under test leaves its mark
  // alive and able to write.
  vl::Ref<vl::Component> MarkOf(char letter) {
    Mark& m = Make<Mark>();
    m.log = &log;
    m.letter = letter;
    return vl::Ref<vl::Component>(&m);
  }
  // Steps whole frames of 0.02 s until `seconds` of game time have passed since the last call.
  void RunFor(double seconds) { Step(static_cast<int>(seconds / 0.02 + 0.5)); }

  // Shared by all marks of a test, and cleared by hand where one test checks several runs.
  std::string log;
};

TEST_F(Toolkit, CombinatorsFireTheirInnerActionsInTheirOwnWay) {
  ToggleAction& toggle = Make<ToggleAction>();
  toggle._enabledAction = MarkOf('E');
  toggle._disabledAction = MarkOf('D');
  OnceAction& once = Make<OnceAction>();
  once._action = MarkOf('O');
  SeriesAction& series = Make<SeriesAction>();
  series._actions = {MarkOf('1'), vl::Ref<vl::Component>(&once), MarkOf('2')};
  BoolAction& flag = Make<BoolAction>();
  flag._enabledAction = MarkOf('T');
  flag._disabledAction = MarkOf('F');

  struct Case {
    const char* what;
    std::function<void()> fire;
    std::string expected;
  } const cases[] = {
      {"toggle three times", [&] { for (int i = 0; i < 3; ++i) toggle.Fire(); }, "EDE"},
      {"once twice, inside a series", [&] { series.Fire(); series.Fire(); }, "1O212"},
      {"a flag, and Send as true", [&] { flag.Fire(false); flag.Send(); }, "FT"},
  };
  // The cases share their components, so state carries over within a case and after it. In the
  // second case the first run of the series writes 1O2; by the second run the once action is used
  // up and adds nothing, which leaves 12.
  for (const Case& c : cases) {
    log.clear();
    c.fire();
    EXPECT_EQ(log, c.expected) << c.what;
  }
  // The last firing was Send, which counts as true, so the false before it has been overwritten.
  EXPECT_TRUE(flag.LastFlag);
  EXPECT_TRUE(once.IsUsed);
}

TEST_F(Toolkit, ARandomChanceFiresAsOftenAsItsPercentage) {
  // A draw fires when it is below the chance: at 50, draw 49 fires and draw 50 does not. Chance 0
  // therefore refuses even the lowest draw, and chance 100 accepts 99.
  struct Case {
    int chance, draw;
    bool fires;
  } const cases[] = {{100, 99, true}, {100, 0, true}, {1, 0, true}, {1, 1, false}, {0, 0, false}, {50, 49, true},
                     {50, 50, false}};
  for (const Case& c : cases)
    EXPECT_EQ(RandomChanceAction::Fires(c.chance, c.draw), c.fires) << c.chance << "% with draw " << c.draw;

  // At 100 and at 0 the result does not depend on the draw, so these loops give the same count on
  // every run. A chance in between would not.
  RandomChanceAction& always = Make<RandomChanceAction>();
  always.PercentageChance = 100;
  always._action = MarkOf('x');
  for (int i = 0; i < 500; ++i) always.Fire();
  EXPECT_EQ(log.size(), 500u) << "100 always fires";
  log.clear();
  always.PercentageChance = 0;
  for (int i = 0; i < 500; ++i) always.Fire();
  EXPECT_TRUE(log.empty());
}

TEST_F(Toolkit, ACooldownOfTwoSecondsFiredAtZeroOneAndTwoAndAHalfFiresTwice) {
  CooldownAction& cooldown = Make<CooldownAction>();
  cooldown.Delay = 2.0f;
  cooldown._action = MarkOf('c');
  cooldown.Fire();  // 0 s
  RunFor(1.0);
  cooldown.Fire();  // 1 s
  EXPECT_EQ(log, "c");
  EXPECT_TRUE(cooldown.IsInCooldown);
  RunFor(1.5);
  // The cooldown counts from the firing at 0 s and is over at 2 s. Had the refused firing at 1 s
  // restarted it, it would last until 3 s and this firing would be refused as well.
  cooldown.Fire();  // 2.5 s
  EXPECT_EQ(log, "cc");
}

TEST_F(Toolkit, ADelayedFiringIsDroppedWithItsComponent) {
  DelayedAction& delayed = Make<DelayedAction>();
  delayed._delay = 0.5f;
  delayed._action = MarkOf('d');
  delayed.Fire();
  // This is 20 frames, 0.1 s short of the delay. The next 10 frames carry the time past 0.5 s.
  RunFor(0.4);
  EXPECT_EQ(log, "");
  RunFor(0.2);
  EXPECT_EQ(log, "d");

  // A second firing is left pending when its object goes. The mark is on another object and could
  // still write, so an unchanged log means that the delayed call itself was dropped.
  delayed.Fire();
  scene().Destroy(delayed.gameObject());
  RunFor(1.0);
  EXPECT_EQ(log, "d") << "destroyed before its time: never fires";
}

TEST_F(Toolkit, HitPauseStopsGameTimeForItsFramesAndNoLonger) {
  HitPauseAction& pause = Make<HitPauseAction>();
  pause._framesToPause = 3;
  Step();
  // The scale drops to 0 at once, before another frame is stepped. Two frames later it is still 0,
  // and the third brings it back to 1. The length is in frames because game time stands still
  // during the pause.
  pause.Fire();
  EXPECT_EQ(engine.time().timeScale, 0.0);
  Step(2);
  EXPECT_EQ(engine.time().timeScale, 0.0);
  Step();
  EXPECT_EQ(engine.time().timeScale, 1.0) << "back in the frame its count runs out";
}

TEST_F(Toolkit, AnIntervalSenderAskedEveryFrameRaisesItsEventOncePerInterval) {
  int raised = 0;
  // Declared after `raised`, so it is destroyed first and takes the registration off the bus
  // before the counter that the lambda refers to goes out of scope.
  EventDisposal bag;
  EventManager::Add("Interval_Test", Callback<void()>([&] { ++raised; })).AddTo(bag);
  IntervalCustomVoidSender& sender = Make<IntervalCustomVoidSender>();
  sender._eventName = EventKey::Intern("Interval_Test");
  sender._interval = 1.0f;
  // 150 frames of 0.02 s make 3 s, so 150 calls to Send may raise the event only three times at an
  // interval of 1 s.
  for (int frame = 0; frame < 150; ++frame) {  // 3 s
    sender.Send();
    Step();
  }
  EXPECT_EQ(raised, 3);
}

TEST_F(Toolkit, AVoidListenerRegistersOnceHowEverManyLevelsAreBuilt) {
  CustomVoidListener& listener = Make<CustomVoidListener>();
  listener._eventName = EventKey::Intern("Listener_Test");
  listener._callback = {MarkOf('r')};
  int code = 0;
  listener.Callback.Add(Callback<void()>([&] { ++code; }));
  // Every pass asks the listener to register again. If each one added a registration, the single
  // Invoke below would write rrr and bring `code` to 3.
  for (int build = 0; build < 3; ++build) listener.AwakeAsync();
  EventManager::Invoke("Listener_Test");
  EXPECT_EQ(log, "r");
  EXPECT_EQ(code, 1) << "code's subscription runs too";

  listener.SetEnabled(false);
  EventManager::Invoke("Listener_Test");
  EXPECT_EQ(log, "r") << "disabled: deaf";
  listener.SetEnabled(true);
  EventManager::Invoke("Listener_Test");
  EXPECT_EQ(log, "rr");
  scene().Destroy(listener.gameObject());
  // No frame is stepped before the last Invoke, so the pending destruction is carried out here.
  // The log then stays at rr because the registration went with the listener.
  scene().FlushDestroyed();
  EventManager::Invoke("Listener_Test");
  EXPECT_EQ(log, "rr");
}

TEST_F(Toolkit, BusListenersHandTheirValueToABoolAction) {
  BoolAction& action = Make<BoolAction>();
  action._enabledAction = MarkOf('T');
  action._disabledAction = MarkOf('F');
  CustomBoolListener& listener = Make<CustomBoolListener>();
  listener._eventName = EventKey::Intern("Bool_Test");
  listener._callback = {vl::Ref<vl::Component>(&action)};
  // Make enabled the listener before it had an event name. Switching it off and on lets it
  // register under the name set since.
  listener.SetEnabled(false);
  listener.SetEnabled(true);
  CustomBoolSender& sender = Make<CustomBoolSender>();
  sender._eventName = EventKey::Intern("Bool_Test");
  sender.Send(false);
  sender.Send();
  EXPECT_EQ(log, "FT");
}

TEST_F(Toolkit, AScriptableListenerWithoutItsEventSaysSoAndDoesNothingElse) {
  // Has to exist before the listener is made, since the first message is logged as the component
  // is enabled on creation.
  vl::LogCapture capture;
  VoidListener& missing = Make<VoidListener>();  // enabled at creation, with no event set
  missing._eventResponse = {MarkOf('m')};
  missing.SetEnabled(false);
  EXPECT_TRUE(capture.Contains("onEnable _gameEvent miss"));
  EXPECT_TRUE(capture.Contains("onDisable _gameEvent miss"));

  BoolEvent& event = ScriptableEventAssets::Bool("Toolkit_Flag");
  BoolAction& action = Make<BoolAction>();
  action._enabledAction = MarkOf('T');
  action._disabledAction = MarkOf('F');
  BoolListener& listener = Make<BoolListener>();
  // Switched off while its event and response are filled in, so that the enabling below is the one
  // that registers it with the event.
  listener.SetEnabled(false);
  listener._gameEvent = &event;
  listener._eventResponse = {vl::Ref<vl::Component>(&action)};
  listener.SetEnabled(true);
  listener.SetEnabled(true);  // a set: one registration
  // Invoke without an argument passes on this value, and Invoke(false) passes its argument
  // instead: T, then F. A double registration would give TTFF.
  event._value = true;
  event.Invoke();
  event.Invoke(false);
  EXPECT_EQ(log, "TF");
  listener.SetEnabled(false);
  event.Invoke();
  EXPECT_EQ(log, "TF");
}

TEST_F(Toolkit, AColliderTriggerWithATagConditionIgnoresUntaggedColliders) {
  vl::PhysicsSystem::Of(scene());
  vl::GameObject& volume = scene().CreateGameObject("volume");
  volume.AddComponent<vl::BoxCollider>();
  TagCondition& tag = volume.AddComponent<TagCondition>();
  tag._targetTag = "Player";
  ColliderTriggerEnterTrigger& trigger = volume.AddComponent<ColliderTriggerEnterTrigger>();
  trigger._conditions = {vl::Ref<vl::Component>(&tag)};
  trigger._action = MarkOf('t');
  // Called by hand, after the collider has been added, because this is the step that turns the
  // sibling collider into a trigger volume. The contacts below are direct calls too, with no
  // physics step involved.
  trigger.Awake();
  EXPECT_TRUE(volume.GetComponent<vl::BoxCollider>()->isTrigger) << "made a trigger volume";

  vl::GameObject& player = scene().CreateGameObject("player");
  player.SetTag("Player");
  vl::GameObject& rock = scene().CreateGameObject("rock");
  vl::SphereCollider& playerCollider = player.AddComponent<vl::SphereCollider>();
  trigger.OnTriggerEnter(playerCollider);
  trigger.OnTriggerEnter(rock.AddComponent<vl::SphereCollider>());
  EXPECT_EQ(log, "t");

  vl::LogCapture capture;
  // The player still meets the tag condition, so each contact gets as far as the missing action.
  // The warning begins with the object's name, which lets the two triggers be counted apart.
  trigger._action = vl::Ref<vl::Component>();
  for (int i = 0; i < 3; ++i) trigger.OnTriggerEnter(playerCollider);
  UpdateTrigger& idle = Make<UpdateTrigger>("idle");
  Step(3);
  EXPECT_EQ(capture.Count("volume: a trigger without an action fires nothing"), 1) << "once, not per contact";
  EXPECT_EQ(capture.Count("idle: a trigger without an action fires nothing"), 1) << "once, not per frame";
  (void)idle;
}

TEST_F(Toolkit, ANotFirstTimeConditionRefusesTheFirstMatchingEntryAndPassesEveryLaterOne) {
  vl::PhysicsSystem::Of(scene());
  vl::GameObject& volume = scene().CreateGameObject("volume");
  volume.AddComponent<vl::BoxCollider>();
  // The target tag keeps its default here. The test relies on that default matching the player's
  // tag and not the rock's.
  TagCondition& tag = volume.AddComponent<TagCondition>();
  NotFirstTimeCondition& notFirst = volume.AddComponent<NotFirstTimeCondition>();
  notFirst._condition = vl::Ref<vl::Component>(&tag);
  ColliderTriggerEnterTrigger& trigger = volume.AddComponent<ColliderTriggerEnterTrigger>();
  // Only the outer condition is listed. The tag is checked through it, so it can tell a first
  // match from a contact that never matched.
  trigger._conditions = {vl::Ref<vl::Component>(&notFirst)};
  trigger._action = MarkOf('t');
  trigger.Awake();

  vl::GameObject& player = scene().CreateGameObject("player");
  player.SetTag("Player");
  vl::SphereCollider& playerCollider = player.AddComponent<vl::SphereCollider>();
  vl::SphereCollider& rockCollider = scene().CreateGameObject("rock").AddComponent<vl::SphereCollider>();
  // A rock first: failing the inner condition must not use up the first time.
  trigger.OnTriggerEnter(rockCollider);
  EXPECT_TRUE(notFirst._isFirstTime);
  trigger.OnTriggerEnter(playerCollider);
  EXPECT_EQ(log, "") << "the first entry of the player is refused";
  trigger.OnTriggerEnter(rockCollider);
  trigger.OnTriggerEnter(playerCollider);
  trigger.OnTriggerEnter(playerCollider);
  EXPECT_EQ(log, "tt") << "every later entry of the player passes, the rock never";

  // The first time is remembered per condition: the one above has used its own up, yet this new
  // one still refuses its first contact.
  NotFirstTimeCondition& bare = volume.AddComponent<NotFirstTimeCondition>();
  EXPECT_FALSE(bare.IsMet(rockCollider)) << "without an inner condition, the first contact is the first time";
  EXPECT_TRUE(bare.IsMet(rockCollider));
}

// A long box turned about its object counts what its turned box touches, up to its very edge, and follows
// its object's scale: not what a sphere round it, or its unturned bounds, would find.
TEST_F(Toolkit, ABoxTriggerCountsTheCollidersItsTurnedBoxTouches) {
  vl::PhysicsSystem::Of(scene());
  vl::GameObject& holder = scene().CreateGameObject("box");
  // A quarter turn about Y lays the box's long X side along Z.
  holder.transform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
  BoxTrigger& box = holder.AddComponent<BoxTrigger>();
  box._size = {4, 1, 1};  // turned: along Z, from -2 to 2
  auto ball = [&](glm::vec3 at) {
    vl::GameObject& o = scene().CreateGameObject("ball");
    o.transform().SetPosition(at);
    o.AddComponent<vl::SphereCollider>().SetRadius(0.25f);
  };
  // With a radius of 0.25 this ball reaches in to 1.99, inside the end at 2, while the next one
  // stops at -2.05. The last two come no closer to the Z axis than 0.95 and 0.55, and the box is
  // only 0.5 wide on each side.
  ball({0, 0, 2.24f});    // touches the far end
  ball({0, 0, -2.3f});    // 0.05 m beyond the near end
  ball({1.2f, 0, 0});     // where the unturned box would be
  ball({0.8f, 0, 0.8f});  // inside the box's circumscribed sphere, 0.05 m beside the box
  Step();
  EXPECT_EQ(box.overlapping(), 1);
  // The ends now lie beyond the ball at -2.3, and the side at 0.6 reaches the ball whose near edge
  // is at 0.55. The ball with its edge at 0.95 stays outside, hence three and not four.
  holder.transform().SetLocalScale({1.2f, 1, 1.2f});  // now along Z to +-2.4, half as wide as 0.6
  Step();
  EXPECT_EQ(box.overlapping(), 3) << "both ends, and the ball beside it";
}

}  // namespace
}  // namespace game
