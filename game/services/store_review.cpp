#include "game/services/store_review.h"

#include "game/ground/popup_host.h"
#include "game/toolkit/prefs.h"

namespace game {

void DesktopStoreReview::RequestReviewFlow(
    std::function<void(const std::string& error, const ReviewInfo& info)> done) {
  ReviewInfo info;
  info.nothingToShow = Prefs().GetInt(kAnswerKey, 0) != 0;
  done("", info);
}

void DesktopStoreReview::LaunchReviewFlow(const ReviewInfo& info, std::function<void(const std::string&)> done) {
  if (info.nothingToShow) return done("");
  // As a store's review may decide to show nothing, a scene without a screen ends the flow quietly.
  IPopupHost* host = FindPopupHost(scene_);
  if (!host) return done("");
  // The full form runs the close callback also when the popup cannot be found, so the flow always ends.
  host->OpenFullPopup(kPopupName, {}, [done = std::move(done)] { done(""); }, /*skipBlackButton=*/true);
}

}  // namespace game
