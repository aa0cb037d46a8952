#pragma once
// RateGamePopup: the desktop's rating request. "Rate Vellmora" remembers the yes and opens the game's page
// in the browser (not in headless runs); "Not now" remembers the no. Either way it is not asked again.
#include <string>

#include "engine/core/ref.h"
#include "engine/ui/ui_button.h"
#include "game/presentation/popup.h"

namespace game {

class RateGamePopup : public Popup {
 public:
  std::string pageUrl;  // the game's page
  vl::Ref<vl::UiButton> yesButton, noButton;

  void OnAwake() override;
  void Yes();
  void No();
};

}  // namespace game
