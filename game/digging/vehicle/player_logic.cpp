/*
 * Offers itself as the static access point to the level's player and answers the generate request
 * by raising an event that carries the Player pointer. The subscriptions made in Awake are held in
 * events_ until OnDestroy.
 */
#include "game/digging/vehicle/player_logic.h"

#include "engine/core/registry.h"
#include "game/digging/vehicle/player.h"
#include "game/ground/events/event_manager.h"
#include "game/ground/events/game_flow_events.h"

namespace game {

PlayerLogic* PlayerLogic::Instance = nullptr;

void PlayerLogic::Awake() {
  Instance = this;
  EventManager::Add(MainEnumEvent::GeneratePlayer, MakeCallback(this, &PlayerLogic::GeneratePlayer))
      .AddTo(events_);
  EventManager::Add(GameFlowEvents::kOnFail, MakeCallback(this, &PlayerLogic::OnFail)).AddTo(events_);
}

void PlayerLogic::OnDestroy() {
  // The callbacks are bound to this object, so they have to go before it does.
  events_.Dispose();
  if (Instance == this) Instance = nullptr;
}

void PlayerLogic::GeneratePlayer() {
  EventManager::Invoke<Player*>(GenerateEnumEM::SetPlayer, _player.Get());
}

VL_REGISTER(PlayerLogic) {
  vl::ComponentClass<PlayerLogic>("PlayerLogic").Field("_player", &PlayerLogic::_player);
}

}  // namespace game
