/*
 * Stores the player's answer to the rating request and, on a yes, tries to open the game's page
 * before closing. Both answers check isClosed first, so a second click can't overwrite the first
 * one.
 */
#include "game/presentation/popups/rate_game_popup.h"

#include "engine/app/application.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "game/services/store_review.h"
#include "game/services/url_opener.h"
#include "game/toolkit/prefs.h"

namespace game {

void RateGamePopup::OnAwake() {
  if (yesButton) yesButton->onClick.AddListener([this] { Yes(); });
  if (noButton) noButton->onClick.AddListener([this] { No(); });
}

void RateGamePopup::Yes() {
  if (isClosed()) return;
  // The yes is 1 and the no is 2 under the same key. It is saved before the browser is tried, so
  // it stands even when the page can't be opened, which is only logged.
  Prefs().SetInt(DesktopStoreReview::kAnswerKey, 1);
  Prefs().Save();
  const vl::Application* app = engine().Get<vl::Application>();
  if (app && app->headless())
    vl::Log("rating: the game's page " + pageUrl + " is not opened in a headless run");
  else if (!OpenUrlInBrowser(pageUrl))
    vl::LogWarning("cannot open the game's page " + pageUrl);
  Close();
}

void RateGamePopup::No() {
  if (isClosed()) return;
  Prefs().SetInt(DesktopStoreReview::kAnswerKey, 2);
  Prefs().Save();
  Close();
}

VL_REGISTER(RateGamePopup) {
  vl::ComponentClass<RateGamePopup>("RateGamePopup")
      .Base<Popup>()
      .Field("pageUrl", &RateGamePopup::pageUrl)
      .Field("yesButton", &RateGamePopup::yesButton)
      .Field("noButton", &RateGamePopup::noButton);
}

}  // namespace game
