#pragma once
// ScaleTweener: tweens its object's X scale to _multiplier x an amount (or 1 - that, inverted), the way the
// cutting effect's strip widens while the vehicle digs.
#include "engine/core/component.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"

namespace game {

class ScaleTweener : public vl::Component {
 public:
  float _multiplier = 1.0f;
  bool _inverted = false;
  float _duration = 0.25f;  // seconds
  vl::Ease _ease = vl::Ease::OutQuad;

  // The X scale that Tween(amount) ends at.
  float TargetFor(float amount) const {
    return _inverted ? 1.0f - _multiplier * amount : _multiplier * amount;
  }
  void Tween(float amount);  // replaces any tween of this object's scale in progress

  void OnDisable() override;

 private:
  vl::Tween tween_;
};

}  // namespace game
