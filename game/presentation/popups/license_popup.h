#pragma once
// LicensePopup: the terms on first launch. Accept remembers the consent ("LicenseAccept" = 1) and closes;
// Exit quits; Open URL shows the terms page in the desktop's browser, and when none opens it (no browser,
// no opener) the notice says so and gives the address.
#include <string>

#include "engine/core/ref.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_text.h"
#include "game/services/url_opener.h"
#include "game/presentation/popup.h"

namespace game {

class LicensePopup : public Popup {
 public:
  std::string URL;  // the terms page
  vl::Ref<vl::UiButton> acceptButton, exitButton, urlButton;
  vl::Ref<vl::UiText> notice;  // hidden until a launch fails
  std::string opener = "xdg-open";  // the program given the address (tests name one that fails)

  void OnAwake() override;
  void Update() override;
  void Accept();
  void Exit();
  void OpenURL();

 private:
  void ShowNotice();
  BrowserLaunch launch_;
};

}  // namespace game
