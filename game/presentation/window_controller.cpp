/*
 * Closes simple windows: the win and fail buttons that close play a click and end in
 * WindowObject::Deactivate, so what follows a press is decided by closeAction. Instance points to
 * the controller that awoke last and is cleared only by that one.
 */
#include "game/presentation/window_controller.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "game/ground/sound_player.h"

namespace game {

WindowController* WindowController::Instance = nullptr;

void WindowObject::Deactivate() {
  // Calling an empty std::function throws, hence the test. The action runs while the body is still
  // in its old state, and it is not cleared, so another Deactivate runs it again.
  if (closeAction) closeAction();
  if (body) body->SetActive(false);
}

// Keeps its own copy of the reward and writes the count as plain digits; without a label only the
// copy is made.
void WInWindow::Initialize(CurrencyReward reward) {
  reward_ = reward;
  if (CointsCount) CointsCount->text = std::to_string(reward_.Count);
}

// Loads no level itself; anything beyond hiding the window has to come from closeAction.
void WInWindow::RestartLevel() {
  SoundPlayer::PlaySoundFx("Click");
  Deactivate();
}

void WInWindow::NextLevel() {
  SoundPlayer::PlaySoundFx("Click");
  Deactivate();
}

void FailWindow::RestartLevel() {
  SoundPlayer::PlaySoundFx("Click");
  Deactivate();
}

// The window stays open and closeAction does not run.
void FailWindow::WatchADAndContinue() { vl::LogError("Invoke ADS"); }

// closeAction has no field entry here, so it has to be assigned in code, while body and the labels
// are registered by name.
VL_REGISTER(WindowController) {
  vl::ComponentClass<WindowObject>("WindowObject").Field("body", &WindowObject::body);
  vl::ComponentClass<WindowController>("WindowController").Field("windows", &WindowController::windows);
  vl::ComponentClass<WInWindow>("WInWindow")
      .Base<WindowObject>()
      .Field("doubleRew", &WInWindow::doubleRew)
      .Field("star1", &WInWindow::star1)
      .Field("star2", &WInWindow::star2)
      .Field("star3", &WInWindow::star3)
      .Field("starEffect1", &WInWindow::starEffect1)
      .Field("starEffect2", &WInWindow::starEffect2)
      .Field("starEffect3", &WInWindow::starEffect3)
      .Field("greyStar", &WInWindow::greyStar)
      .Field("collectedStar", &WInWindow::collectedStar)
      .Field("levelNumber", &WInWindow::levelNumber)
      .Field("CointsCount", &WInWindow::CointsCount);
  vl::ComponentClass<FailWindow>("FailWindow").Base<WindowObject>();
}

}  // namespace game
