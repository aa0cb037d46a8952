/*
 * Copies an icon's colour and corner radius onto a UI image, leaving the image untouched when the
 * icon's alpha is 0.
 */
#include "game/economy/icon.h"

#include "engine/core/registry.h"
#include "engine/ui/ui_image.h"

namespace game {

void ApplyIcon(const Icon& icon, vl::UiImage* image) {
  if (!image || !icon.IsSet()) return;
  image->color = icon.color;
  image->rounding = icon.rounding;
}

VL_REGISTER(Icon) {
  vl::Record<Icon>("Icon").Field("color", &Icon::color).Field("rounding", &Icon::rounding);
}

}  // namespace game
