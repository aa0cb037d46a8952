/*
 * Keeps in the preferences the highest star announced on one level, and opens the popup only for a
 * star above it.
 */
#include "game/presentation/step_complete_action.h"

#include "engine/core/registry.h"
#include "game/flow/level_manager.h"
#include "game/presentation/game_screen.h"
#include "game/presentation/popups/step_complete_popup.h"
#include "game/toolkit/prefs.h"

namespace game {

void StepCompletePopupAction::Fire() {
  GameScreen* screen = GameScreen::Instance;
  if (!screen) return;
  const int level = LevelManager::LastOpenedLevelIndex();
  // The stored star counts only for the stored level. With level 4 and star 2 stored, star 2 on
  // level 4 stops here and star 3 goes on; on level 5 the mark reads 0, so star 1 goes on.
  const int shown = Prefs().GetInt(kLevelKey, -1) == level ? Prefs().GetInt(kShownKey, 0) : 0;
  if (stageNumber <= shown) return;
  // Both keys are written together, since the star means nothing without its level. The
  // missing-screen return comes earlier, so a star that could not be shown is not marked.
  Prefs().SetInt(kLevelKey, level);
  Prefs().SetInt(kShownKey, stageNumber);
  const int stage = stageNumber;
  screen->OpenPopup(kPopup, /*skipBlackButton=*/false, [stage](Popup& popup) {
    if (auto* step = dynamic_cast<Popup_Step_Complete*>(&popup)) step->Initialize(nullptr, stage);
  });
}

VL_REGISTER(StepCompletePopupAction) {
  vl::ComponentClass<StepCompletePopupAction>("StepCompletePopupAction")
      .Base<ActionBase>()
      .Field("stageNumber", &StepCompletePopupAction::stageNumber);
}

}  // namespace game
