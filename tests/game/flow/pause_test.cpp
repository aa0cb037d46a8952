// Pausing: the input's "Pause" button (Escape, a controller's Start) opens the pause popup and stops game
// time; the world stays stopped while anything modal is shown, and goes on when it closes, however it goes.
#include <SDL2/SDL_events.h>
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "flow_fixture.h"
#include "game/flow/game_events_holder.h"
#include "game/flow/game_logic.h"
#include "game/ground/events/event_manager.h"
#include "game/presentation/game_screen.h"
#include "game/presentation/pause_button_handler.h"
#include "game/presentation/popups/flow_popups.h"
#include "game/presentation/world_pause_while_modal.h"

namespace game::testing {
namespace {

class Pause : public FlowFixture {
 protected:
  Pause() {
    input.AddDefaultBindings();
    engine.Provide<vl::Input>(&input);
    BuildGameScene();
    screen->gameObject().AddComponent<PauseButtonHandler>();
    modal = &screen->gameObject().AddComponent<WorldPauseWhileModal>();
    EXPECT_TRUE(StepUntilBuilt(1));
    EventManager::Invoke(GameStatesEM::StartGame);
    logic->StartGame();
    Step(2);
  }
  ~Pause() override { engine.Provide<vl::Input>(nullptr); }

  // One frame in which the key goes down (and up again at the start of the next).
  void Press(SDL_Scancode key = SDL_SCANCODE_ESCAPE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = key;
    input.BeginFrame();
    input.ProcessEvent(e);
    Step();
    e.type = SDL_KEYUP;
    input.BeginFrame();
    input.ProcessEvent(e);
    Step();
  }
  void Settle() {
    for (int i = 0; i < 30; ++i) {
      input.BeginFrame();
      Step();
    }
  }
  PausePopup* PauseShown() { return dynamic_cast<PausePopup*>(screen->TopPopup()); }
  double timeScale() { return engine.time().timeScale; }

  vl::Input input;
  WorldPauseWhileModal* modal = nullptr;
};

TEST_F(Pause, EscapeOpensThePausePopupAndStopsTheWorldPressedAgainItResumes) {
  Press();
  Settle();
  ASSERT_NE(PauseShown(), nullptr);
  EXPECT_TRUE(logic->Events->IsPaused);
  EXPECT_EQ(timeScale(), 0.0);
  const double frozen = engine.time().time;
  Settle();
  EXPECT_EQ(engine.time().time, frozen) << "game time stands still under the popup";

  Press();
  Settle();
  EXPECT_EQ(screen->TopPopup(), nullptr);
  EXPECT_FALSE(logic->Events->IsPaused);
  EXPECT_EQ(timeScale(), 1.0);
  EXPECT_GT(engine.time().time, frozen);
}

TEST_F(Pause, EveryWayOfClosingThePopupResumesAndTheNextPressPausesAgain) {
  struct Way {
    const char* what;
    std::function<void(PausePopup&)> close;
  } const ways[] = {
      {"resume button", [](PausePopup& p) { p.Resume(); }},
      {"darkened background", [](PausePopup& p) { p.Close(); }},  // what the panel's button calls
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    Press();
    Settle();
    ASSERT_NE(PauseShown(), nullptr);
    way.close(*PauseShown());
    Settle();
    EXPECT_EQ(screen->TopPopup(), nullptr);
    EXPECT_FALSE(logic->Events->IsPaused) << "a pause flag left behind would make the next press resume";
    EXPECT_EQ(timeScale(), 1.0);
  }
  Press();
  Settle();
  EXPECT_NE(PauseShown(), nullptr);
  EXPECT_TRUE(logic->Events->IsPaused);
}

TEST_F(Pause, PressesInTheFrameBeforeThePopupOpensDoNotFlipThePauseBack) {
  // Down in one frame; up and down again in the next, while the open request still waits for its frame.
  SDL_Event down{};
  down.type = SDL_KEYDOWN;
  down.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
  SDL_Event up = down;
  up.type = SDL_KEYUP;
  input.BeginFrame();
  input.ProcessEvent(down);
  Step();
  input.BeginFrame();
  input.ProcessEvent(up);
  input.ProcessEvent(down);
  ASSERT_TRUE(input.Down("Pause"));
  Step();
  Settle();
  EXPECT_EQ(screen->CurrentPopupsP.size(), 1u);
  EXPECT_TRUE(logic->Events->IsPaused);
}

TEST_F(Pause, WhileAnotherPopupIsOpenThePressDoesNothingButTheWorldWaits) {
  screen->OpenPopup("WinPopup", /*skipBlackButton=*/true, nullptr);
  Settle();
  ASSERT_NE(screen->TopPopup(), nullptr);
  EXPECT_EQ(timeScale(), 0.0) << "a win popup is modal too";
  Press();
  Settle();
  EXPECT_EQ(screen->CurrentPopupsP.size(), 1u);
  EXPECT_FALSE(logic->Events->IsPaused);
  screen->CloseCurrentPopup();
  Settle();
  EXPECT_EQ(timeScale(), 1.0);
}

TEST_F(Pause, AnOpenRewardedOfferStopsTheWorldUntilItIsAnswered) {
  bool answered = false;
  publisher.ShowRewardedAd([&](bool) { answered = true; });
  Settle();
  EXPECT_EQ(timeScale(), 0.0);
  publisher.AnswerAll(true);
  Settle();
  EXPECT_TRUE(answered);
  EXPECT_EQ(timeScale(), 1.0);
}

}  // namespace
}  // namespace game::testing
