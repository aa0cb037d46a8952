#pragma once
// The darkening panel under a popup: fades its image's alpha in when shown and out before it is hidden to
// wait for the next popup. Its button (enabled when a tap on the backdrop closes the popup) closes
// `closes`. Fades run in LateUpdate on unscaled time: no routine, so reusing a panel allocates nothing.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {

class Popup;

class ScreenPanel : public vl::Component {
 public:
  vl::Ref<Popup> closes;  // the popup a tap on this panel closes; empty when a tap closes nothing

  void FadeTo(float alpha, double seconds);  // unscaled seconds
  void FadeOutAndHide(double seconds);       // then the object is deactivated
  void LateUpdate() override;
  bool fading() const { return seconds_ > 0; }

 private:
  void Begin(float target, double seconds, bool hideAfter);
  float from_ = 0, target_ = 0;
  double seconds_ = 0, elapsed_ = 0;
  int64_t startFrame_ = 0;
  bool hideAfter_ = false;
};

}  // namespace game
