#pragma once
// StepCompletePopupAction: the star bar's action for one star. The first time the player earns that star on
// a level, it opens the step-complete popup for it; a star earned already on this level (the level loaded
// again over its saved digging, a restart) opens nothing. Which stars were shown is kept with the level
// it belongs to ("StepComplete.Level", "StepComplete.Shown"), so the next level starts from none.
#include "game/ground/trigger_actions.h"

namespace game {

class StepCompletePopupAction : public ActionBase {
 public:
  static constexpr const char* kPopup = "Popup_Step_Complete";
  static constexpr const char* kLevelKey = "StepComplete.Level";  // the real level index shown for
  static constexpr const char* kShownKey = "StepComplete.Shown";  // the highest star shown there, 0 none

  int stageNumber = 1;  // 1..3

  void Fire() override;
};

}  // namespace game
