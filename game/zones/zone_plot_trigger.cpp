/*
 * Turns trigger contacts of the player's collider into zone entry and exit, and keeps a HUD rect
 * placed over a world object. ZonePlotTrigger only forwards to its ZoneLocker, which holds the
 * zone's state. WorldAnchoredLabel works out its rect's position afresh in each LateUpdate from
 * the target, the camera, the window and the canvas scale.
 */
#include "game/zones/zone_plot_trigger.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/render/components/camera.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_context.h"
#include "engine/ui/ui_rect.h"
#include "game/zones/zone_locker.h"

namespace game {

void ZonePlotTrigger::Awake() {
  if (!zoneLocker) zoneLocker = gameObject().GetComponent<ZoneLocker>();
}

void ZonePlotTrigger::OnTriggerEnter(vl::Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  if (ZoneLocker* zone = zoneLocker.Get()) zone->PlayerEnterZone();
}

void ZonePlotTrigger::OnTriggerExit(vl::Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  if (ZoneLocker* zone = zoneLocker.Get()) zone->PlayerLeaveZone();
}

void WorldAnchoredLabel::LateUpdate() {
  vl::UiRect* rect = gameObject().GetComponent<vl::UiRect>();
  const vl::GameObject* followed = target.Get();
  const vl::Camera* camera = vl::Camera::Main(scene());
  // Without a rect, a target or a main camera the label stays where it was last put.
  if (!rect || !followed || !camera) return;
  const vl::UiContext* context = engine().Get<vl::UiContext>();
  const glm::vec2 window = context ? context->windowSize() : vl::UiContext::kDefaultWindowSize;
  const glm::vec3 screen =
      camera->WorldToScreenPoint(followed->transform().position() + offset, glm::ivec2(window));
  if (screen.z < 0.0f) {
    rect->anchoredPosition = glm::vec2(-100000.0f);  // behind the camera: off the screen
    return;
  }
  const vl::UiCanvas* canvas = gameObject().GetComponentInParent<vl::UiCanvas>();
  // The offset is divided by this below, so a missing canvas or a factor of 0 counts as 1.
  const float scale = canvas && canvas->scaleFactor() > 0.0f ? canvas->scaleFactor() : 1.0f;
  const vl::Transform* parent = transform().parent();
  const vl::UiRect* parentRect = parent ? parent->gameObject().GetComponent<vl::UiRect>() : nullptr;
  // Until the parent rect has been laid out, the whole window serves as its box.
  const vl::UiBox box =
      parentRect && parentRect->laidOut() ? parentRect->screenRect() : vl::UiBox{{0, 0}, window};
  // The position is relative to the anchor and in canvas units. With a box from 0 to 1000,
  // anchorMin 0.5 and scale 2, a screen x of 700 gives (700 - 500) / 2 = 100.
  const glm::vec2 anchor = box.min + rect->anchorMin * box.size();
  rect->anchoredPosition = (glm::vec2(screen) - anchor) / scale;
}

VL_REGISTER(ZonePlotTrigger) {
  vl::ComponentClass<ZonePlotTrigger>("ZonePlotTrigger").Field("zoneLocker", &ZonePlotTrigger::zoneLocker);
  vl::ComponentClass<WorldAnchoredLabel>("WorldAnchoredLabel")
      .Field("target", &WorldAnchoredLabel::target)
      .Field("offset", &WorldAnchoredLabel::offset);
}

}  // namespace game
