#pragma once
// Gold: a gold piece thrown by a chest. The shovel's small volume sends it to the vehicle; touched before its
// pick delay is over, it goes by itself once the delay is over. On arrival its coins join the income view's
// gold group ("Gold_Income" on the bus) and it hides (it is kept with the level, so a chest's gold costs no
// allocation in play and a boat's chest can throw it again).
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/digging/vehicle_contact.h"
#include "game/toolkit/timer.h"

namespace game {

class MoveToTransform;

class Gold : public vl::Component, public IVehicleContact {
 public:
  vl::Ref<MoveToTransform> moveToTransform;
  float moveToPlayerSpeed = 3;         // metres per second
  float _distToPlayerToCollide = 2.6f;  // metres (not used by the flight)
  int _moneyCount = 1;                 // coins the piece is worth
  float pickDelayTime = 1;             // seconds from being thrown to being sendable
  Timer pickDelayTimer;
  bool isNeedAutoSendToPlayer = false;
  bool isSendedToPlayer = false;

  void SendToPlayer();  // the shovel touched the piece
  void OnVehicleEnter() override { SendToPlayer(); }
  void SetMoneyCount(int count) { _moneyCount = count; }
  int creditedCount() const { return credited_; }  // coins this piece has credited

  void Awake() override;
  void OnEnable() override;  // thrown (or placed): the delay starts again
  void Update() override;
  void OnDestroy() override;

 private:
  void Arrive();
  int credited_ = 0;
};

}  // namespace game
