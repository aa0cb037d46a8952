#include "engine/core/type_cast.h"
#include "game/presentation/pause_button_handler.h"

#include "engine/app/application.h"
#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "engine/input/input.h"
#include "game/flow/game_events_holder.h"
#include "game/flow/game_logic.h"
#include "game/presentation/game_screen.h"
#include "game/presentation/popups/flow_popups.h"

namespace game {

void PauseButtonHandler::Update() {
  const vl::Input* input = engine().Get<vl::Input>();
  if (input && input->Down("Pause")) Press();
}

void PauseButtonHandler::OnApplicationFocus(bool hasFocus) {
  if (hasFocus) return;  // the player resumes with the popup's button, having seen why it paused
  const vl::Application* app = engine().Get<vl::Application>();
  if (app && app->options().autoplay) return;
  PauseFor("The game paused because its window lost focus.");
}

void PauseButtonHandler::PauseFor(const std::string& reason) {
  GameLogic* logic = GameLogic::Instance;
  GameScreen* screen = GameScreen::Instance;
  if (!logic || !logic->Events || !screen || screen->TopPopup()) return;
  if (logic->Events->IsPaused || !logic->GetIsReadyToUpdate()) return;
  logic->Events->PauseReason = reason;
  logic->SetPause();
  if (!logic->Events->IsPaused) logic->Events->PauseReason.clear();
}

void PauseButtonHandler::Press() {
  GameLogic* logic = GameLogic::Instance;
  GameScreen* screen = GameScreen::Instance;
  if (!logic || !logic->Events || !screen) return;
  if (Popup* top = screen->TopPopup()) {
    if (auto* pause = vl::TypeCast<PausePopup>(top); pause && !pause->isClosed()) pause->Resume();
    return;
  }
  // Paused with no popup yet: the pause popup opens next frame, or is fading out; a second press in that
  // moment would flip the flag back under an open popup.
  if (logic->Events->IsPaused || !logic->GetIsReadyToUpdate()) return;
  logic->SetPause();
}

VL_REGISTER(PauseButtonHandler) { vl::ComponentClass<PauseButtonHandler>("PauseButtonHandler"); }

}  // namespace game
