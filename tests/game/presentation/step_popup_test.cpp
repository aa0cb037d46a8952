// The step popup as a level's step action opens it, and the tutorial's win flourish: the shipped popup
// template, opened on a screen by the action, shows the text of its own star and hands the player's Continue
// to the action's senders once; the flourish heard on the bus grows, fades and hides again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/assets/asset_database.h"
#include "engine/assets/config_store.h"
#include "engine/assets/template_cache.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/storage/preferences_store.h"
#include "engine/ui/canvas_group.h"
#include "game/ground/event_listeners.h"
#include "game/ground/events/event_manager.h"
#include "game/ground/object_config.h"
#include "game/presentation/game_screen.h"
#include "game/presentation/popups/step_complete_popup.h"
#include "game/presentation/ui_behaviour.h"
#include "game/toolkit/animator.h"
#include "support/engine_fixture.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// Drives two ways an event reaches the screen: a step action that opens a popup and passes its
// Continue on to senders, and a bus event that plays a flourish through a listener. The fixture
// supplies the shipped configuration and an in-memory store, and Step moves time on by 0.02 s a
// frame, which is what the timed checks count on. CountingSender stands at the end of the Continue
// path and records how often it was reached.
class CountingSender : public vl::Component, public IEventSender {
 public:
  int sent = 0;
  void Send() override { ++sent; }
};

class StepPopup : public vl::testing::EngineFixture {
 protected:
  StepPopup() {
    const char* root = std::getenv("VL_DATA_ROOT");
    vl::AssetDatabase::Global().SetRoot(root ? fs::path(root) : fs::path("data"));
    vl::ConfigStore::Global().Clear();
    vl::TemplateCache::Global().Clear();
    ObjectConfig::InstallInto(vl::ConfigStore::Global());
    store = vl::PreferencesStore::OpenInMemory();
    engine.Provide<vl::PreferencesStore>(store.get());
  }
  // The engine belongs to the base class and outlives this destructor's body, but the store member
  // does not, so scenes are unloaded and the store withdrawn before it is freed.
  ~StepPopup() override {
    engine.scenes().UnloadAll();
    engine.Provide<vl::PreferencesStore>(nullptr);
    vl::ConfigStore::Global().Clear();
    vl::TemplateCache::Global().Clear();
  }
  // Kept out of the constructor so that a test can also run with no screen at all.
  GameScreen& MakeScreen() {
    vl::GameObject& object = scene().CreateGameObject("Screen");
    auto& screen = object.AddComponent<GameScreen>();
    screen.popupsParentToScale = &object;
    return screen;
  }
  std::unique_ptr<vl::PreferencesStore> store;
};

TEST_F(StepPopup, AStepsActionOpensThePopupOfItsStarAndContinueSendsItsSendersOnce) {
  GameScreen& screen = MakeScreen();
  // All three stages share one screen, so each round has to end with its popup closed or the next
  // would find the wrong one on top.
  for (int stage = 1; stage <= 3; ++stage) {
    SCOPED_TRACE(stage);
    vl::GameObject& holder = scene().CreateGameObject("Star");
    auto& action = holder.AddComponent<StepPopupAction>();
    auto& onContinue = holder.AddComponent<CountingSender>();
    action.stageNumber = stage;
    action._onContinue.push_back(&onContinue);
    action.Send();
    Step(20);
    auto* popup = dynamic_cast<Popup_Step_Complete*>(screen.TopPopup());
    ASSERT_NE(popup, nullptr) << "opened by its name from the popups configuration";
    const vl::GameObject* texts[] = {popup->text1.Get(), popup->text2.Get(), popup->text3.Get()};
    // With stage 2 only i = 1 gives i + 1 == stage, so text2 must be active and the other two
    // hidden.
    for (int i = 0; i < 3; ++i) {
      ASSERT_NE(texts[i], nullptr);
      EXPECT_EQ(texts[i]->activeSelf(), i + 1 == stage) << "text" << i + 1;
    }
    EXPECT_EQ(onContinue.sent, 0) << "nothing before the player goes on";
    popup->Click();
    // No frame runs between the two clicks, so the popup still exists and the count of 1 below
    // proves the second press sent nothing.
    popup->Click();  // a second press while it fades out
    Step(20);
    EXPECT_EQ(onContinue.sent, 1);
    EXPECT_EQ(screen.TopPopup(), nullptr) << "closed";
  }
}

TEST_F(StepPopup, AnActionWithoutAScreenSaysSoAndOpensNothing) {
  vl::GameObject& holder = scene().CreateGameObject("LonelyStar");
  auto& action = holder.AddComponent<StepPopupAction>();
  // Capturing starts before Send so the message cannot be missed; it begins with the holder's
  // object name, so the two must change together.
  vl::LogCapture log;
  action.Send();
  Step(5);
  EXPECT_EQ(log.Count("LonelyStar: StepPopupAction found no screen to open Popup_Step_Complete on"), 1);
}

TEST_F(StepPopup, TheWinFlourishHeardOnTheBusGrowsFadesAndHidesUntilPlayedAgain) {
  vl::GameObject& effect = scene().CreateGameObject("WinEffect");
  // The burst is a child, so hiding it leaves the parent with the listener active and able to hear
  // the second event.
  vl::GameObject& burst = scene().CreateGameObject("Burst", &effect.transform());
  effect.AddComponent<Animator>();
  auto& win = effect.AddComponent<WinEffect>();
  auto& flourish = effect.AddComponent<WinFlourish>();
  flourish._visual = &burst;
  flourish.seconds = 1.0f;
  flourish.Awake();  // the visual was set after creation, as data sets it before
  auto& listener = effect.AddComponent<CustomVoidListener>();
  listener._eventName = EventKey("Tutorial_Win_Effect");
  // Only WinEffect is wired to the listener; the flourish is not called by the test, so the burst
  // showing proves the link between the two components.
  listener._callback.push_back(&win);
  // Called by hand once the event name and callback are set.
  listener.AwakeAsync();
  Step(3);
  EXPECT_FALSE(burst.activeSelf()) << "hidden until played";

  EventManager::Invoke(std::string_view("Tutorial_Win_Effect"));
  Step(5);  // 0.1 s in
  ASSERT_TRUE(burst.activeSelf());
  // Copied as a number now, to compare with the scale 35 frames later.
  const float early = burst.transform().localScale().x;
  const auto* group = burst.GetComponent<vl::CanvasGroup>();
  ASSERT_NE(group, nullptr);
  EXPECT_FLOAT_EQ(group->alpha, 1.0f) << "full in its first half";
  // 5 + 35 frames make 0.8 s, well into the second half that begins at 0.5 s.
  Step(35);  // 0.8 s in
  EXPECT_GT(burst.transform().localScale().x, early) << "it grows";
  EXPECT_LT(group->alpha, 0.5f) << "and fades over its second half";
  EXPECT_FALSE(group->blocksRaycasts) << "never in the way of a click";
  // 55 frames in all, 1.1 s, just past the flourish's one second.
  Step(15);  // past 1 s
  EXPECT_FALSE(burst.activeSelf()) << "gone after its seconds";

  // Nothing is set up again before this second event, so the listener and flourish must both
  // survive a finished play.
  EventManager::Invoke(std::string_view("Tutorial_Win_Effect"));
  Step(2);
  EXPECT_TRUE(burst.activeSelf()) << "played again";
}

}  // namespace
}  // namespace game
