#include "game/presentation/ad_overlay_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "game/services/desktop_publisher_services.h"

namespace game {
namespace {
DesktopPublisherServices* Desktop() { return dynamic_cast<DesktopPublisherServices*>(PublisherServices::Instance()); }
}  // namespace

void AdOverlayView::Awake() {
  if (skipButton) skipButton->onClick.AddListener([] {
      if (auto* ads = Desktop()) ads->Skip();
    });
  if (root) root->SetActive(false);
  if (label) label->text.reserve(48);  // the countdown line is rewritten in place
}

void AdOverlayView::LateUpdate() {
  DesktopPublisherServices* ads = Desktop();
  const bool visible = ads && ads->overlay().visible;
  if (root && root->activeSelf() != visible) root->SetActive(visible);
  if (!visible || !label) {
    shownSeconds_ = -1;
    return;
  }
  const AdOverlayState& s = ads->overlay();
  const int seconds = static_cast<int>(std::ceil(std::max(0.0, s.remaining)));
  const bool rewarded = s.kind == AdKind::Rewarded;
  if (seconds == shownSeconds_ && rewarded == shownRewarded_) return;
  shownSeconds_ = seconds;
  shownRewarded_ = rewarded;
  // Rewritten in place: the label keeps its storage from one second to the next.
  char line[48];
  const int n = std::snprintf(line, sizeof line, "%s - %d s", rewarded ? "Rewarded ad" : "Advertisement", seconds);
  label->text.assign(line, static_cast<size_t>(std::clamp(n, 0, static_cast<int>(sizeof line) - 1)));
}

VL_REGISTER(AdOverlayView) {
  vl::ComponentClass<AdOverlayView>("AdOverlayView")
      .Field("root", &AdOverlayView::root)
      .Field("label", &AdOverlayView::label)
      .Field("skipButton", &AdOverlayView::skipButton);
}

}  // namespace game
