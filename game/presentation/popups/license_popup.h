#pragma once
// LicensePopup: the terms on first launch. Accept remembers the consent ("LicenseAccept" = 1) and closes;
// Exit quits; Open URL shows the terms page in the desktop's browser.
#include <string>

#include "engine/core/ref.h"
#include "engine/ui/ui_button.h"
#include "game/presentation/popup.h"

namespace game {

class LicensePopup : public Popup {
 public:
  std::string URL;  // the terms page
  vl::Ref<vl::UiButton> acceptButton, exitButton, urlButton;

  void OnAwake() override;
  void Accept();
  void Exit();
  void OpenURL();
};

}  // namespace game
