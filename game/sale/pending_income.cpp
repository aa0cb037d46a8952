/*
 * Keeps a single coin count in the preferences, which Add raises and Take reads and zeroes.
 */
#include "game/sale/pending_income.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "game/economy/currency.h"
#include "game/toolkit/prefs.h"

namespace game {

int PendingIncome::Count() { return std::max(0, Prefs().GetInt(kPrefsKey, 0)); }

void PendingIncome::Add(int coins) {
  if (coins <= 0) return;
  // Summed in 64 bits, because 2147483647 + 1 would overflow an int before the clamp.
  const int64_t sum = static_cast<int64_t>(Count()) + coins;
  Prefs().SetInt(kPrefsKey,
                 static_cast<int32_t>(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max())));
}

int PendingIncome::Take() {
  const int coins = Count();
  // A stored negative counts as 0 but is still overwritten; a missing key is not created.
  if (coins > 0 || Prefs().HasKey(kPrefsKey)) Prefs().SetInt(kPrefsKey, 0);
  return coins;
}

int PendingIncome::CreditTo(Currency& currency) {
  const int coins = Take();
  if (coins > 0) currency.Add(coins);
  return coins;
}

}  // namespace game
