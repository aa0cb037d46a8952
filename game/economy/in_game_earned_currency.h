#pragma once
// InGameEarnedCurrency: the tally of one currency earned in the current level. The flow takes the level's
// reward from it at the win; "EndGame" then resets it for the next game.
#include <string>

#include "engine/core/component.h"
#include "game/economy/currency_reward.h"
#include "game/flow/events/event_manager.h"

namespace game {

class InGameEarnedCurrency : public vl::Component {
 public:
  std::string Currency = "Coins";
  int Count = 0;

  void Earn(int amount) { Count += amount; }
  CurrencyReward Reward() const { return {Currency, Count}; }

  void Awake() override;
  void OnDestroy() override { disposal_.Dispose(); }

 private:
  void OnEndGame() { Count = 0; }
  EventDisposal disposal_;
};

}  // namespace game
