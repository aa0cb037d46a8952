#pragma once
// WheelsAnimator: the wheels' animation follows the vehicle: the moving state while it drives, the idle state
// while it stands. Runs after the frame's updates, so it sees this frame's standing flag.
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {

class Animator;
class PlayerController;

struct WheelsAnimationStates {
  std::string Run = "TRun";
  std::string Idle = "TIdle";
};

class WheelsAnimator : public vl::Component {
 public:
  vl::Ref<Animator> _animator;
  vl::Ref<PlayerController> _controller;
  WheelsAnimationStates _states;

  void LateUpdate() override;
};

// EntranceTrigger: a level trigger that lets the level's step progression count once the vehicle (a collider
// tagged "Player") has driven through it.
class EntranceTrigger : public vl::Component {
 public:
  void OnTriggerEnter(vl::Collider& other) override;
};

}  // namespace game
