#pragma once
// PlayerFocusCameraExtension (on the vehicle): the camera follows one point while the vehicle stands and
// another while it moves, for example a point ahead of it when driving. It only swaps between the vehicle's
// own points: while the camera follows anything else (a shown target, a level's vehicle not yet set) it
// leaves the target alone.
#include "engine/core/ref.h"
#include "game/ground/async_mono.h"

namespace vl {
class GameObject;
}

namespace game {

class PlayerController;

class PlayerFocusCameraExtension : public AsyncMono {
 public:
  vl::Ref<vl::GameObject> _idleTarget;    // followed while the vehicle stands
  vl::Ref<vl::GameObject> _moveTarget;    // followed while it moves
  vl::Ref<PlayerController> _controller;  // whose isStand decides; found on this object or above when unset

  // The point for the vehicle's state: _idleTarget while standing, _moveTarget while moving.
  vl::GameObject* FocusFor(bool standing) const;

  void LateUpdate() override;  // once ready

 private:
  bool OwnsCameraTarget(const vl::GameObject* current) const;
};

}  // namespace game
