#pragma once
// Coins spent on purchases in this process (zones, building and vehicle upgrades), and coins given by rewards
// (a daily reward, a quest, a chest: every currency reward of coins taken), for the run report. Every buyer
// records what it took from the coins when it took it; the currency reward records what it gave.
#include <cstdint>

namespace game {

void RecordCoinsSpent(int coins);
int64_t CoinsSpent();
void ResetCoinsSpent();  // a new report (and tests)

void RecordCoinsRewarded(int coins);
int64_t CoinsRewarded();
void ResetCoinsRewarded();

}  // namespace game
