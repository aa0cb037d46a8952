#pragma once
// CurrencyReward: an amount of one currency. Taken, it adds Count to the currency. It is also the payload of
// "OpenWinPopup": the coins earned in the level, which the win popup shows.
//
// In data the currency field is named "Сurrency" with a Cyrillic capital Es (U+0421) as its first letter,
// as the shipped data has always spelled it; the Latin spelling "Currency" is read as well.
#include "game/economy/reward.h"

namespace game {

class Currency;

class CurrencyReward final : public IReward {
 public:
  CurrencyReward() = default;
  CurrencyReward(::game::Currency* currency, int count) : Currency(currency), Count(count) {}

  ::game::Currency* Currency = nullptr;  // the asset credited; a reward without one grants nothing
  int Count = 0;                         // never negative in data

  void TakeReward() override;  // Currency's Count += Count
};

}  // namespace game
