#pragma once
// Coins spent on purchases in this process (zones, building and vehicle upgrades), for the run report. Every
// buyer records what it took from the coins when it took it.
#include <cstdint>

namespace game {

void RecordCoinsSpent(int coins);
int64_t CoinsSpent();
void ResetCoinsSpent();  // a new report (and tests)

}  // namespace game
