/*
 * Polls the desktop publisher service in each LateUpdate to show or hide the offer panel, and
 * turns presses of the two buttons into that service's Decline or Take. The view keeps no state of
 * the offer itself.
 */
#include "engine/core/type_cast.h"
#include "game/presentation/ad_overlay_view.h"

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "game/services/desktop_publisher_services.h"

namespace game {
namespace {
// Null when the current publisher service is of another type, so callers check before use.
DesktopPublisherServices* Desktop() {
  return vl::TypeCast<DesktopPublisherServices>(PublisherServices::Instance());
}
}  // namespace

void AdOverlayView::Awake() {
  if (skipButton)
    skipButton->onClick.AddListener([] {
      if (auto* ads = Desktop()) ads->Decline();
    });
  if (takeButton)
    takeButton->onClick.AddListener([] {
      if (auto* ads = Desktop()) ads->Take();
    });
  if (root) root->SetActive(false);
}

void AdOverlayView::LateUpdate() {
  DesktopPublisherServices* ads = Desktop();
  const bool visible = ads && ads->overlay().visible;
  // SetActive is called only when the state changes, not every frame.
  if (root && root->activeSelf() != visible) root->SetActive(visible);
}

VL_REGISTER(AdOverlayView) {
  vl::ComponentClass<AdOverlayView>("AdOverlayView")
      .Field("root", &AdOverlayView::root)
      .Field("label", &AdOverlayView::label)
      .Field("skipButton", &AdOverlayView::skipButton)
      .Field("takeButton", &AdOverlayView::takeButton);
}

}  // namespace game
