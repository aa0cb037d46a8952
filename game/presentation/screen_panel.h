#pragma once
// The darkening panel under a popup: fades its image's alpha in when shown and out before it goes.
#include "engine/core/component.h"

namespace vl {
class UiImage;
}

namespace game {

class ScreenPanel : public vl::Component {
 public:
  void FadeTo(float alpha, double seconds);  // unscaled seconds
  void FadeOutAndDestroy(double seconds);

 private:
  vl::Routine Run(float target, double seconds, bool destroyAfter);
};

}  // namespace game
