// A player who leaves the window finds the game paused, and the pause popup says why: the game runs headless
// on the shipped data and is told the window lost focus, as SDL tells a windowed run. A pause the player asks
// for afterwards gives no reason; the built-in player is never paused this way.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_text.h"
#include "game/presentation/game_screen.h"
#include "game/presentation/pause_button_handler.h"
#include "game/presentation/popups/flow_popups.h"
#include "support/shipped_game.h"

namespace game {
namespace {

SDL_Event Focus(bool gained) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
  return e;
}

// The focus goes at frame 100; once the popup has faded in its reason is read and it is resumed, the focus
// comes back, and the pause button is pressed.
class LeaveTheWindow final : public testing::ShippedGame {
 public:
  bool pausedAfterFocusLoss = false;
  std::vector<std::string> reasons;

 private:
  void AfterFrame(vl::Application& app) override {
    vl::Scene* scene = app.engine().activeScene();
    if (!scene || !GameScreen::Instance) return;
    const uint64_t frame = app.engine().time().frameCount;
    auto* popup = dynamic_cast<PausePopup*>(GameScreen::Instance->TopPopup());
    const auto read = [&] {
      if (popup && popup->isOpened()) reasons.push_back(popup->reasonText ? popup->reasonText->text : "(no label)");
    };
    if (frame == 100) app.HandleEvent(Focus(false));
    if (frame == 150) {
      pausedAfterFocusLoss = popup != nullptr;
      read();
      if (popup) popup->Resume();
    }
    if (frame == 200) app.HandleEvent(Focus(true));
    if (frame == 210)
      if (auto* pause = scene->FindObjectOfType<PauseButtonHandler>()) pause->Press();
    if (frame == 260) read();
  }
};

using FocusPause = testing::ShippedGameTest;

TEST_F(FocusPause, LosingTheFocusPausesWithTheReasonShownAndOnlyThatPauseGivesOne) {
  LeaveTheWindow game;
  EXPECT_EQ(Run(game, "player", {"--frames", "270", "--level", "Tutorial"}), 0);
  ASSERT_TRUE(game.pausedAfterFocusLoss);
  ASSERT_EQ(game.reasons.size(), 2u);
  EXPECT_EQ(game.reasons[0], "The game paused because its window lost focus.");
  EXPECT_EQ(game.reasons[1], "") << "the player's own pause";
}

TEST_F(FocusPause, TheBuiltInPlayerPlaysOnWhenTheFocusGoes) {
  LeaveTheWindow game;
  EXPECT_EQ(Run(game, "autoplay", {"--frames", "160", "--level", "Tutorial", "--autoplay"}), 0);
  EXPECT_FALSE(game.pausedAfterFocusLoss);
}

}  // namespace
}  // namespace game
