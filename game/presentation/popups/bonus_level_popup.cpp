/*
 * Wires the two buttons of the special level offer, each of which ends in Close.
 */
#include "game/presentation/popups/bonus_level_popup.h"

#include "engine/core/log.h"
#include "engine/core/registry.h"

namespace game {

void BonusLevelPopup::OnAwake() {
  if (specialButton) specialButton->onClick.AddListener([this] { SetSpecialLevel(); });
  if (noThanksButton) noThanksButton->onClick.AddListener([this] { NoThanks(); });
}

void BonusLevelPopup::SetSpecialLevel() {
  vl::Log("This ADS Invoke");
  Close();
}

void BonusLevelPopup::NoThanks() {
  // During the fade out the button can still be clicked; this keeps endClickAction from running a
  // second time. The action runs before the popup starts to close.
  if (isClosed()) return;
  if (endClickAction) endClickAction();
  Close();
}

VL_REGISTER(BonusLevelPopup) {
  vl::ComponentClass<BonusLevelPopup>("BonusLevelPopup")
      .Base<Popup>()
      .Field("specialButton", &BonusLevelPopup::specialButton)
      .Field("noThanksButton", &BonusLevelPopup::noThanksButton);
}

}  // namespace game
