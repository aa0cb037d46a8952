/*
 * Credits a reward's amount to its currency and, when that currency is named Coins, hands the
 * change in its count to RecordCoinsRewarded.
 */
#include "game/economy/currency_reward.h"

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "game/economy/amount_field.h"
#include "game/economy/coins_spent.h"
#include "game/economy/currency.h"

namespace game {

void CurrencyReward::TakeReward() {
  if (!Currency) {
    vl::LogError("CurrencyReward: no currency to credit " + std::to_string(Count) + " to");
    return;
  }
  // The change is measured, not assumed, since a capped currency can take less: 95 plus 10 under a
  // MaxCount of 100 records 5.
  const int before = Currency->Count();
  Currency->Add(Count);
  if (Currency->Name() == "Coins") RecordCoinsRewarded(Currency->Count() - before);
}

VL_REGISTER(CurrencyReward) {
  auto reward = vl::Record<CurrencyReward>("CurrencyReward");
  reward.Implements<IReward>()
      .Field("\xD0\xA1urrency", &CurrencyReward::Currency)  // "Сurrency", Cyrillic Es first
      .Field("Currency", &CurrencyReward::Currency);
  AmountField(reward, "Count", &CurrencyReward::Count);
}

}  // namespace game
