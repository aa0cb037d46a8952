/*
 * Plays the game loop from start through win, fail, pause, next level and restart, and checks what
 * each leaves in the event log, the preferences, the publisher and the popups. GameFlow builds the
 * scene and waits for the first level, so its tests begin with a level standing but no game
 * started. Events and most state change inside the call itself, while popups and level rebuilds
 * need frames, which is why the tests step before looking for them.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "flow_fixture.h"
#include "game/economy/in_game_earned_currency.h"
#include "game/flow/game_events_holder.h"
#include "game/flow/game_logic.h"
#include "game/flow/game_state_handler.h"
#include "game/flow/level_generator.h"
#include "game/flow/level_manager.h"
#include "game/ground/events/event_manager.h"
#include "game/ground/player_stats.h"
#include "game/ground/saveable_mono.h"
#include "game/presentation/game_screen.h"
#include "game/presentation/popups/win_popup.h"

namespace game::testing {
namespace {

using Journal = std::vector<std::string>;

class GameFlow : public FlowFixture {
 protected:
  GameFlow() {
    BuildGameScene();
    // EXPECT and not ASSERT, because ASSERT returns from the function, which a constructor does
    // not allow.
    EXPECT_TRUE(StepUntilBuilt(1));
  }
  // Fires the event and calls the controller, and the pair counts as a single play: two calls
  // leave PlaysCount at 2.
  void Start() {
    EventManager::Invoke(GameStatesEM::StartGame);
    logic->StartGame();
  }
};

TEST_F(GameFlow, StartCountsPlaysAndAttemptsPerLevelIndex) {
  // Changed after level 0 was built, so the attempt key must come from the index at the moment of
  // starting.
  LevelManager::CurrentLevelIndex = 3;
  Start();
  Start();
  EXPECT_EQ(store->GetInt("PlaysCount"), 2);
  EXPECT_EQ(store->GetInt("ATTEMPT_COUNT_3"), 2);
  EXPECT_FALSE(store->HasKey("ATTEMPT_COUNT_0"));
  EXPECT_TRUE(GameStateHandler::Instance->IsStarted);
  EXPECT_TRUE(logic->Events->IsPlaying());
  EXPECT_FALSE(GameEventsHolder::IsFirstOpen);
}

TEST_F(GameFlow, WinAndFailAreIgnoredBeforeAGameStarts) {
  Bus({"EndGame", "OnWin", "OnFail", "OpenWinPopup"});
  logic->LevelWin();
  logic->LevelFail();
  // 60 frames are 1.2 s, well past the 0.5 s popup delay, so a popup that was merely late would
  // show up here.
  Step(60);
  EXPECT_TRUE(busLog.empty());
  EXPECT_TRUE(publisher.finished.empty());
}

TEST_F(GameFlow, AWinOpensThePopupAfterItsDelayWithTheLevelsEarnings) {
  Bus({"EndGame", "OnWin"});
  Start();
  earned->Earn(25);
  logic->LevelWin();
  EXPECT_EQ(busLog, (Journal{"EndGame", "OnWin"}));
  EXPECT_FALSE(GameStateHandler::Instance->IsStarted);
  ASSERT_EQ(publisher.finished.size(), 1u);
  EXPECT_TRUE(publisher.finished[0].levelComplete);
  EXPECT_EQ(earned->Count, 0) << "EndGame resets the tally";
  // 24 frames reach 0.48 s, just short of the delay; the 3 after them reach 0.54 s.
  Step(24);  // the fixture's delay is 0.5 s
  EXPECT_EQ(screen->TopPopup(), nullptr);
  Step(3);
  auto* win = dynamic_cast<WinPopup*>(screen->TopPopup());
  ASSERT_NE(win, nullptr);
  EXPECT_EQ(win->reward().Count, 25) << "the reward is taken at the win, before the reset";
}

TEST_F(GameFlow, APendingResultPopupDiesWithTheController) {
  Start();
  logic->LevelFail();
  // Disabled while the popup is still waiting for its delay, which must cancel it.
  logic->SetEnabled(false);
  Step(60);
  EXPECT_EQ(screen->panelCount(), 0u);
}

TEST_F(GameFlow, TwoPausesOpenThePausePopupOnceAndEndUnpaused) {
  logic->SetPause();
  // The second call undoes the pause of the first, yet must not stack a second popup.
  logic->SetPause();
  Step(3);
  EXPECT_FALSE(logic->Events->IsPaused);
  EXPECT_EQ(screen->CurrentPopupsP.size(), 1u);
  ASSERT_NE(screen->TopPopup(), nullptr);
  EXPECT_EQ(screen->TopPopup()->gameObject().name(), "PausePopup");
}

class Keeper : public SaveableMono {
 public:
  // Static, so the counts add up over all keepers and carry over between tests unless reset.
  static int saves, loads;
  void Save() override { ++saves; }
  void Load() override { ++loads; }
};
int Keeper::saves = 0;
int Keeper::loads = 0;

TEST_F(GameFlow, NextLevelSavesEverySaveableAdvancesAndRebuilds) {
  Keeper::saves = Keeper::loads = 0;
  auto& inactive = scene().CreateGameObject("Inactive");
  inactive.AddComponent<Keeper>();
  inactive.SetActive(false);
  scene().CreateGameObject("Active").AddComponent<Keeper>();
  Bus({"EndGame", "OnWin", "Restart"});
  store->SetFloat("LevelProgress", 0.7f);
  vl::LogCapture log;
  Start();
  logic->LevelWin();
  EventManager::Invoke("NextLevel");
  // LevelWin sends the first EndGame and OnWin, and NextLevel sends the remaining three.
  EXPECT_EQ(busLog, (Journal{"EndGame", "OnWin", "EndGame", "OnWin", "Restart"}))
      << "next level ends and wins again, as documented";
  EXPECT_EQ(publisher.finished.size(), 2u);
  // Two keepers saved twice give 4; loaded once each they give 2.
  EXPECT_EQ(Keeper::saves, 4) << "inactive saveables are saved too, by next level and again by its restart";
  EXPECT_EQ(Keeper::loads, 2) << "Restart loads them back";
  EXPECT_TRUE(log.Contains("2 saveableMonos length"));
  EXPECT_TRUE(log.Contains("Wins count : 1"));
  EXPECT_EQ(publisher.started, (std::vector<int>{1}));
  // The fallback of -1 tells a progress stored as 0 from a missing key.
  EXPECT_EQ(store->GetFloat("LevelProgress", -1), 0.0f);
  EXPECT_EQ(store->GetInt("LevelIndex"), 1);
  EXPECT_EQ(store->GetInt("RealLevelIndex"), 1);
  ASSERT_TRUE(StepUntilBuilt(2));
  EXPECT_EQ(LevelManager::CurrentLevelData->Name, "T1");
  EXPECT_EQ(LevelManager::CurrentLevelIndex, 1);
}

// Keeps a number the way a building keeps its state: Save stores it, Load takes the stored one back.
class Counter : public SaveableMono {
 public:
  int value = 0;
  void Save() override { store().SetInt("counter", value); }
  // Loading with nothing stored gives -1, which no test value equals, so a load without a save is
  // visible.
  void Load() override { value = store().GetInt("counter", -1); }

 private:
  vl::PreferencesStore& store() { return *engine().Get<vl::PreferencesStore>(); }
};

TEST_F(GameFlow, RestartKeepsWhatChangedSinceTheLastSave) {
  for (const bool viaBus : {false, true}) {
    SCOPED_TRACE(viaBus ? "the Restart event" : "Restart()");
    auto& keeper = scene().CreateGameObject("Keeper").AddComponent<Counter>();
    keeper.value = 7;  // earned in play, never saved
    if (viaBus)
      EventManager::Invoke("Restart");
    else
      logic->Restart();
    EXPECT_EQ(keeper.value, 7) << "loading without saving first would throw the change away";
    EXPECT_EQ(store->GetInt("counter", -1), 7);
    // Both passes share the key "counter", so the first keeper has to be gone before the second
    // one appears.
    scene().Destroy(keeper.gameObject());
    Step();
  }
}

TEST_F(GameFlow, CalculateTimeCountsWholeSecondsFromCreationAcrossRestarts) {
  clock->Advance(30.5);
  EventManager::Invoke("Restart");
  ASSERT_TRUE(StepUntilBuilt(2));
  clock->Advance(31.4);
  // 30.5 + 31.4 = 61.9 s. Rounding would give 62, and a clock reset by the restart would give 31.
  EXPECT_EQ(logic->CalculateTime(), 61) << "truncated, and not reset by the restart";
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

// Needs just the store, so it uses the plain fixture and builds no scene.
TEST_F(FlowFixture, LevelNumberIsInvariantTextAndUnreadableTextCountsFromOne) {
  struct Case {
    const char* stored;
    double read;
  };
  // The comma in "1,5" is not a decimal separator: the result is 1 and not 1.5, whatever the
  // machine's locale.
  for (const Case& c :
       {Case{"1", 1}, Case{"12.5", 12.5}, Case{"7", 7}, Case{"1,5", 1}, Case{"abc", 1}, Case{"", 1}}) {
    store->SetString("LEVELNUM", c.stored);
    EXPECT_EQ(GlobalParameters::DoubleLevelNumber(), c.read) << c.stored;
  }
  store->DeleteKey("LEVELNUM");
  EXPECT_EQ(GlobalParameters::DoubleLevelNumber(), 1.0);
  GlobalParameters::SetDoubleLevelNumber(2.5);
  EXPECT_EQ(store->GetString("LEVELNUM"), "2.5");
}

}  // namespace
}  // namespace game::testing
