/*
 * Runs a piece's cycle: enabling it starts the pick delay, a touch starts the flight to the
 * vehicle, and the arrival credits the coins and hides the object. Enabling it again starts a
 * fresh cycle, while the total of credited coins runs on.
 */
#include "game/meta/gold.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "game/digging/move_to_transform.h"
#include "game/digging/vehicle/player.h"
#include "game/economy/coins_spent.h"
#include "game/ground/events/event_manager.h"
#include "game/meta/level_contents.h"
#include "game/meta/meta_events.h"
#include "game/toolkit/component_registry.h"

namespace game {

void Gold::OnEnable() {
  pickDelayTimer = Timer(pickDelayTime);
  isNeedAutoSendToPlayer = false;
  isSendedToPlayer = false;
}

void Gold::Update() {
  pickDelayTimer.Update(static_cast<float>(engine().time().deltaTime));
  // With a delay of 1 s, a touch at 0.4 s just sets the flag, and the piece leaves in the first
  // Update that finds the timer finished.
  if (pickDelayTimer.IsFinish() && isNeedAutoSendToPlayer) {
    isNeedAutoSendToPlayer = false;
    SendToPlayer();
  }
}

void Gold::SendToPlayer() {
  if (!pickDelayTimer.IsFinish()) {
    isNeedAutoSendToPlayer = true;
    return;
  }
  // A further touch in flight stops here; otherwise the same coins would be credited twice.
  if (isSendedToPlayer) return;
  isSendedToPlayer = true;
  const ILevelContents* contents = engine().Get<ILevelContents>();
  Player* player = contents ? contents->CurrentPlayer() : nullptr;
  MoveToTransform* mover = moveToTransform.Get();
  // Without a vehicle or a mover the coins are credited at once, not lost.
  if (player && mover)
    mover->StartMoveTo(player->transform(), moveToPlayerSpeed, [this] { Arrive(); });
  else
    Arrive();
}

void Gold::Arrive() {
  credited_ += _moneyCount;
  RecordCoinsRewarded(_moneyCount);  // a chest's coins, for the run report beside the other rewards
  EventManager::Invoke<int>(MetaEvents::kGoldIncome, _moneyCount);
  gameObject().SetActive(false);
}

void Gold::Awake() {
  // Registered under both types, so both entries must go in OnDestroy.
  ComponentRegistry<Gold>::Register(gameObject(), this);
  ComponentRegistry<IVehicleContact>::Register(gameObject(), this);
}
void Gold::OnDestroy() {
  ComponentRegistry<Gold>::Unregister(gameObject(), this);
  ComponentRegistry<IVehicleContact>::Unregister(gameObject(), this);
}

VL_REGISTER(Gold) {
  vl::ComponentClass<Gold>("Gold")
      .Field("moveToTransform", &Gold::moveToTransform)
      .Field("moveToPlayerSpeed", &Gold::moveToPlayerSpeed)
      .Field("_distToPlayerToCollide", &Gold::_distToPlayerToCollide)
      .Field("_moneyCount", &Gold::_moneyCount)
      .Field("pickDelayTime", &Gold::pickDelayTime);
}

}  // namespace game
