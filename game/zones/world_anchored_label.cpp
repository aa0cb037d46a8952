/*
 * Places a UI rect over a point in the world each frame, pushed far enough inward to stay within
 * the safe insets. The target's position is projected to window pixels, the label's box is built
 * and shifted there, and the result is converted back to canvas units relative to the rect's
 * anchor. Pixels and canvas units differ by the canvas scale, so sizes and insets are multiplied
 * by it and the final offset divided.
 */
#include "game/zones/world_anchored_label.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/render/components/camera.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_context.h"
#include "engine/ui/ui_rect.h"

namespace game {
namespace {

// Far outside every window: how a rect is hidden without touching its object's active state.
constexpr float kOffScreen = -100000.0f;

// For a safe span of 10 to 110, a label at 90 to 130 shifts by -20 and one at -5 to 35 by 15. A
// label too long for the span is aligned to its start, so its end is what runs over.
float ShiftAxis(float min, float max, float safeMin, float safeMax) {
  if (max - min >= safeMax - safeMin || min < safeMin) return safeMin - min;
  if (max > safeMax) return safeMax - max;
  return 0.0f;
}

}  // namespace

glm::vec2 ShiftIntoArea(const vl::UiBox& label, const vl::UiBox& safe) {
  return {ShiftAxis(label.min.x, label.max.x, safe.min.x, safe.max.x),
          ShiftAxis(label.min.y, label.max.y, safe.min.y, safe.max.y)};
}

void WorldAnchoredLabel::LateUpdate() {
  vl::UiRect* rect = gameObject().GetComponent<vl::UiRect>();
  const vl::GameObject* followed = target.Get();
  const vl::Camera* camera = vl::Camera::Main(scene());
  if (!rect || !followed || !camera) return;
  const vl::UiContext* context = engine().Get<vl::UiContext>();
  const glm::vec2 window = context ? context->windowSize() : vl::UiContext::kDefaultWindowSize;
  const glm::vec3 screen =
      camera->WorldToScreenPoint(followed->transform().position() + offset, glm::ivec2(window));
  const glm::vec2 point(screen);
  // A negative z lies behind the camera, where the projection can still land inside the window.
  // The point is tested, not the box, so a label half outside is shifted in rather than hidden.
  if (screen.z < 0.0f || point.x < 0.0f || point.y < 0.0f || point.x > window.x || point.y > window.y) {
    rect->anchoredPosition = glm::vec2(kOffScreen);
    return;
  }
  const vl::UiCanvas* canvas = gameObject().GetComponentInParent<vl::UiCanvas>();
  // The fallback to 1 also keeps the division at the end away from zero.
  const float scale = canvas && canvas->scaleFactor() > 0.0f ? canvas->scaleFactor() : 1.0f;
  // The label's box in window pixels with its pivot on the point, moved whole into the safe area.
  const glm::vec2 size = rect->sizeDelta * scale;
  const vl::UiBox label{point - rect->pivot * size, point - rect->pivot * size + size};
  const vl::UiBox safe{safeInsetTopLeft * scale, window - safeInsetBottomRight * scale};
  const glm::vec2 placed = point + ShiftIntoArea(label, safe);

  const vl::Transform* parent = transform().parent();
  const vl::UiRect* parentRect = parent ? parent->gameObject().GetComponent<vl::UiRect>() : nullptr;
  // Before the parent has been laid out its screen rect cannot be used, so the window stands in.
  const vl::UiBox box =
      parentRect && parentRect->laidOut() ? parentRect->screenRect() : vl::UiBox{{0, 0}, window};
  const glm::vec2 anchor = box.min + rect->anchorMin * box.size();
  // A label placed at 500 with its anchor at 400 and scale 2 gets 50.
  rect->anchoredPosition = (placed - anchor) / scale;
}

VL_REGISTER(WorldAnchoredLabel) {
  vl::ComponentClass<WorldAnchoredLabel>("WorldAnchoredLabel")
      .Field("target", &WorldAnchoredLabel::target)
      .Field("offset", &WorldAnchoredLabel::offset)
      .Field("safeInsetTopLeft", &WorldAnchoredLabel::safeInsetTopLeft)
      .Field("safeInsetBottomRight", &WorldAnchoredLabel::safeInsetBottomRight);
}

}  // namespace game
