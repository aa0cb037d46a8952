#include "game/flow/game_state_handler.h"

#include "engine/core/registry.h"
#include "game/ground/events/game_flow_events.h"

namespace game {

GameStateHandler* GameStateHandler::Instance = nullptr;

void GameStateHandler::Awake() {
  Instance = this;
  EventManager::Add(GameFlowEvents::kStartGame, MakeCallback(this, &GameStateHandler::OnStartGame))
      .AddTo(disposal_);
  EventManager::Add(GameFlowEvents::kEndGame, MakeCallback(this, &GameStateHandler::OnEndGame))
      .AddTo(disposal_);
}

void GameStateHandler::OnDestroy() {
  if (Instance == this) Instance = nullptr;
  disposal_.Dispose();
}

VL_REGISTER(GameStateHandler) { vl::ComponentClass<GameStateHandler>("GameStateHandler"); }

}  // namespace game
