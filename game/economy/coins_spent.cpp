/*
 * Keeps one process-wide running total in 64 bits, so int-sized purchases can add up past the int
 * range.
 */
#include "game/economy/coins_spent.h"

namespace game {
namespace {
int64_t& Spent() {
  static int64_t spent = 0;
  return spent;
}
}  // namespace

void RecordCoinsSpent(int coins) { Spent() += coins; }
int64_t CoinsSpent() { return Spent(); }
void ResetCoinsSpent() { Spent() = 0; }

}  // namespace game
