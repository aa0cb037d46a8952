#pragma once
// InGameEarnedCurrency: the tally of one currency earned in the current game, the sum of the signed
// differences its currency announced since the last reset (spending lowers it; it can go below zero).
//
// The flow controller takes the level's reward from it at the win (Reward()), then raises "EndGame", which
// resets it for the next game; the win popup, opened a few seconds later, shows the reward taken before the
// reset. In data the watched currency is "ObservedCurrency" (or "Currency"): { "type":
// "InGameEarnedCurrency", "ObservedCurrency": "Coins" }.
#include "engine/core/component.h"
#include "game/economy/currency_reward.h"
#include "game/ground/events/dispose.h"

namespace game {

class Currency;

class InGameEarnedCurrency : public vl::Component {
 public:
  ::game::Currency* ObservedCurrency = nullptr;  // the currency watched while enabled
  int Count = 0;                                 // earned since the last reset

  // Adds a change of the observed currency to the tally (its listener; tests and tools call it directly).
  void Earn(int different) { Count += different; }
  // A new reward of the observed currency holding the tally.
  CurrencyReward GenerateReward() const { return CurrencyReward(ObservedCurrency, Count); }
  CurrencyReward Reward() const { return GenerateReward(); }
  void ResetEarned() { Count = 0; }

  void OnEnable() override;   // watches the currency's changes and "EndGame"
  void OnDisable() override;  // stops watching both

 private:
  void OnEndGame() { ResetEarned(); }
  EventDisposal disposal_;
};

}  // namespace game
