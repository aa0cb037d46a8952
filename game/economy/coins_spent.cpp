/*
 * Two independent running totals for the whole process, held as 64-bit sums of int amounts; they
 * start at zero and last until reset or exit.
 */
#include "game/economy/coins_spent.h"

namespace game {
namespace {
int64_t& Spent() {
  static int64_t spent = 0;
  return spent;
}
int64_t& Rewarded() {
  static int64_t rewarded = 0;
  return rewarded;
}
}  // namespace

void RecordCoinsRewarded(int coins) { Rewarded() += coins; }
int64_t CoinsRewarded() { return Rewarded(); }
void ResetCoinsRewarded() { Rewarded() = 0; }

void RecordCoinsSpent(int coins) { Spent() += coins; }
int64_t CoinsSpent() { return Spent(); }
void ResetCoinsSpent() { Spent() = 0; }

}  // namespace game
