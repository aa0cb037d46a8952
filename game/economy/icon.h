#pragma once
// Icon: the small picture shown next to an amount (a currency's ShopIcon, a product's icon). Our UI draws
// rounded rectangles, so an icon is the look given to a UiImage: its colour and corner radius.
#include <glm/vec4.hpp>

namespace vl {
class UiImage;
}

namespace game {

struct Icon {
  glm::vec4 color{0.0f};  // RGBA 0..1; alpha 0 means "no icon"
  float rounding = 0.0f;  // corner radius in reference pixels (half the image's size draws a disc)

  bool IsSet() const { return color.a > 0.0f; }
};

// Gives `image` the icon's look; does nothing when either is missing (the image keeps its own look).
void ApplyIcon(const Icon& icon, vl::UiImage* image);

}  // namespace game
