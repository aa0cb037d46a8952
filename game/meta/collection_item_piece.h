#pragma once
// CollectionItemPiece: a collection piece lying in the level or thrown by a chest. It may be picked once its
// pick delay is over (from the moment it appears); one that appears within distToAutopickByPlayer of the
// vehicle picks itself then. Picked, it flies to the vehicle and fills the first unfinished item of the
// level's museum (none left: it is still used up, and the level's picked count stays).
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/digging/vehicle_contact.h"
#include "game/toolkit/timer.h"

namespace game {

class MoveToTransform;

class CollectionItemPiece : public vl::Component, public IVehicleContact {
 public:
  static constexpr float kFlightSpeed = 3.0f;  // metres per second to the vehicle

  float pickAvailableDelay = 1;         // seconds
  Timer pickAvailableDelayTimer;
  bool isAvailableToPick = false;
  float distToAutopickByPlayer = 2.5f;  // metres
  bool isNeedAutopick = false;
  vl::Ref<MoveToTransform> moveToTransform;

  void PickByPlayer();  // nothing unless available and not yet picked
  void OnVehicleEnter() override { PickByPlayer(); }
  bool GetIsPicked() const { return isPicked_; }
  static int pickedCount();  // pieces that reached the vehicle in this process (the report)

  void Awake() override;
  void OnEnable() override;  // appears: the delay starts
  void Update() override;
  void OnDestroy() override;

 private:
  void Arrive();
  bool isPicked_ = false;
};

}  // namespace game
