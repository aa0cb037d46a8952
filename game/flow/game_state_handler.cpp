/*
 * Mirrors the bus's start and end events into one flag, which GameLogic reads before it accepts a
 * win or a fail. The subscriptions last from Awake to OnDestroy, so the flag follows events only
 * in between.
 */
#include "game/flow/game_state_handler.h"

#include "engine/core/registry.h"
#include "game/ground/events/game_flow_events.h"

namespace game {

GameStateHandler* GameStateHandler::Instance = nullptr;

void GameStateHandler::Awake() {
  Instance = this;
  EventManager::Add(GameFlowEvents::kStartGame, MakeCallback<&GameStateHandler::OnStartGame>(this))
      .AddTo(disposal_);
  EventManager::Add(GameFlowEvents::kEndGame, MakeCallback<&GameStateHandler::OnEndGame>(this))
      .AddTo(disposal_);
}

void GameStateHandler::OnDestroy() {
  if (Instance == this) Instance = nullptr;
  disposal_.Dispose();
}

VL_REGISTER(GameStateHandler) { vl::ComponentClass<GameStateHandler>("GameStateHandler"); }

}  // namespace game
