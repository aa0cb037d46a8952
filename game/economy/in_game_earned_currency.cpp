#include "game/economy/in_game_earned_currency.h"

#include "engine/core/registry.h"

namespace game {

void InGameEarnedCurrency::Awake() {
  EventManager::Add("EndGame", MakeCallback(this, &InGameEarnedCurrency::OnEndGame)).AddTo(disposal_);
}

VL_REGISTER(InGameEarnedCurrency) {
  vl::Record<CurrencyReward>("CurrencyReward")
      .Field("Currency", &CurrencyReward::Currency)
      .Field("Count", &CurrencyReward::Count);
  vl::ComponentClass<InGameEarnedCurrency>("InGameEarnedCurrency").Field("Currency", &InGameEarnedCurrency::Currency);
}

}  // namespace game
