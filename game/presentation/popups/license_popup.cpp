/*
 * Puts the terms in front of the player and binds three buttons to their outcomes. Accepting
 * stores the consent and closes the popup, exiting asks the engine to quit, and opening the page
 * leaves the popup up for a decision.
 */
#include "game/presentation/popups/license_popup.h"

#include "engine/core/engine.h"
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

// Stores nothing, so leaving this way does not count as consent.
void LicensePopup::Exit() { engine().RequestQuit(); }

void LicensePopup::OpenURL() {
  // A browser that cannot be opened is only logged; both decisions remain available.
  if (!OpenUrlInBrowser(URL)) vl::LogWarning("cannot open the terms page " + URL);
}

VL_REGISTER(LicensePopup) {
  vl::ComponentClass<LicensePopup>("LicensePopup")
      .Base<Popup>()
      .Field("URL", &LicensePopup::URL)
      .Field("acceptButton", &LicensePopup::acceptButton)
      .Field("exitButton", &LicensePopup::exitButton)
      .Field("urlButton", &LicensePopup::urlButton);
}

}  // namespace game
