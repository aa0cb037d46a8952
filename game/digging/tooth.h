#pragma once
// Tooth: one tooth of the shovel. The teeth upgrades set its size and its animation speed; how many teeth are
// active is the teeth count upgrade.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {

class Animator;

class Tooth : public vl::Component {
 public:
  static const int32_t SpeedId;  // the animator parameter "Speed"

  vl::Ref<Animator> _animator;
  bool _fixedSize = false;  // a tooth whose size the upgrade leaves alone

  void SetSize(float size);    // uniform local scale, unless _fixedSize
  void SetSpeed(float speed);  // the animator's "Speed", when there is an animator
};

}  // namespace game
