#pragma once
// PendingIncome: coins that were earned (sand sold, gold picked up) but have not reached the coin currency
// yet. The count lives in the preferences store, in the same store and the same commit as the currency, so
// a quit or a crash between earning and crediting never loses the coins: whoever credits next (the income
// view at the end of a run, a sale zone or income view of the next start) takes them.
//
// Invariant: every coin is added here once and taken once, so credited + pending = earned.
#include <string_view>

namespace game {

class Currency;

struct PendingIncome {
  static constexpr std::string_view kPrefsKey = "Income.PendingCoins";  // int, 0 when nothing is pending

  static int Count();          // coins waiting, never below 0
  static void Add(int coins);  // ignores amounts of 0 or less; clamped to the 32-bit range
  static int Take();           // the coins waiting; the count becomes 0
  // Takes every waiting coin into `currency`; returns how many went.
  static int CreditTo(Currency& currency);
};

}  // namespace game
