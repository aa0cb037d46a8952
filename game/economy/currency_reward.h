#pragma once
// A reward of some amount of one currency (the win popup shows the coins earned in the level).
#include <string>

namespace game {

struct CurrencyReward {
  std::string Currency = "Coins";  // the currency asset's name
  int Count = 0;
};

}  // namespace game
