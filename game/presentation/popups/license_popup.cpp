/*
 * Asks for consent to the terms: accepting stores it in the preferences and closes the popup,
 * while exiting quits the program. The terms page opens through launch_, which may fail at once or
 * later, so both OpenURL and Update lead to the same notice.
 */
#include "game/presentation/popups/license_popup.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "game/services/url_opener.h"
#include "game/toolkit/prefs.h"

namespace game {

void LicensePopup::OnAwake() {
  if (acceptButton) acceptButton->onClick.AddListener([this] { Accept(); });
  if (exitButton) exitButton->onClick.AddListener([this] { Exit(); });
  if (urlButton) urlButton->onClick.AddListener([this] { OpenURL(); });
}

void LicensePopup::Accept() {
  Prefs().SetInt("LicenseAccept", 1);
  Prefs().Save();  // consent is worth a disk write of its own
  Close();
}

// Stores nothing, so LicenseAccept keeps the value it had.
void LicensePopup::Exit() { engine().RequestQuit(); }

void LicensePopup::OpenURL() {
  if (launch_.Start(URL, opener.c_str()) == BrowserLaunch::Outcome::Failed) ShowNotice();
}

void LicensePopup::Update() {
  // Polls only while a launch is pending, so without one this costs a single comparison a frame.
  if (launch_.outcome() == BrowserLaunch::Outcome::Pending &&
      launch_.Poll() == BrowserLaunch::Outcome::Failed)
    ShowNotice();
}

void LicensePopup::ShowNotice() {
  vl::LogWarning("no browser opened the terms page " + URL);
  vl::UiText* text = notice.Get();
  // The warning is logged before this, so a popup without a notice text still leaves a trace of
  // the failure.
  if (!text) return;
  text->text = "No browser opened the terms. Read them at " + URL;
  text->gameObject().SetActive(true);
}

VL_REGISTER(LicensePopup) {
  vl::ComponentClass<LicensePopup>("LicensePopup")
      .Base<Popup>()
      .Field("URL", &LicensePopup::URL)
      .Field("acceptButton", &LicensePopup::acceptButton)
      .Field("exitButton", &LicensePopup::exitButton)
      .Field("urlButton", &LicensePopup::urlButton)
      .Field("notice", &LicensePopup::notice)
      .Field("opener", &LicensePopup::opener);
}

}  // namespace game
