/*
 * Samples the running game once per simulated second and appends the figures to a file as JSON
 * lines. Tick decides which seconds are due, and WriteLine gathers the values, formats them on the
 * stack and flushes. Without an open file Tick does nothing, so WriteLine can rely on having one.
 */
#include "game/composition/run_trace.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/core/log.h"
#include "game/digging/vehicle/digging_stats.h"
#include "game/economy/coins_spent.h"
#include "game/economy/currency.h"
#include "game/economy/currency_assets.h"
#include "game/flow/level_data.h"
#include "game/flow/level_manager.h"
#include "game/flow/level_step_progression.h"
#include "game/sale/sale_stats.h"
#include "game/upgrades/upgrade_stats.h"

namespace game {

bool RunTrace::Open(const std::string& path) {
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) vl::LogError("--trace: " + path + ": " + std::strerror(errno));
  return file_ != nullptr;
}

RunTrace::~RunTrace() {
  if (file_) std::fclose(file_);
}

void RunTrace::Tick(double simulatedSeconds) {
  if (!file_) return;
  while (static_cast<double>(nextSecond_) <= simulatedSeconds) WriteLine(nextSecond_++);
}

void RunTrace::WriteLine(long second) {
  const Currency* coins = CurrencyAssets::Find("Coins");
  const LevelDataBase* level = LevelManager::CurrentLevelData;
  const LevelStepProgression* steps = LevelStepProgression::Instance;
  const DiggingStats dig = CollectDiggingStats();
  const UpgradeStats upgrades = CollectUpgradeStats();
  // With nothing unlocked the share is 0, which avoids dividing by zero; 30 filled of 40 gives
  // 0.750.
  const double fill = dig.storageUnlocked > 0 ? static_cast<double>(dig.storageFilled) / dig.storageUnlocked : 0.0;
  // Level names are the data's own and plain; a quote or backslash in one would be dropped, not escaped.
  char name[96] = {};
  // Stops at 95 characters, so the last byte of the zeroed array still ends the string.
  size_t n = 0;
  if (level)
    for (const char c : level->Name)
      if (c != '"' && c != '\\' && n + 1 < sizeof name) name[n++] = c;
  char line[320];
  const int written = std::snprintf(
      line, sizeof line,
      "{\"t\":%ld,\"coins\":%d,\"coinsEarned\":%lld,\"coinsSpent\":%lld,\"level\":\"%s\",\"stars\":%d,"
      "\"upgradesBought\":%lld,\"loadFill\":%.3f}\n",
      second, coins ? coins->Count() : 0, static_cast<long long>(CollectSaleStats().coins),
      static_cast<long long>(CoinsSpent()), name, steps ? steps->GetReachedProgressLevels() : 0,
      static_cast<long long>(upgrades.purchases + upgrades.freePurchases), std::min(fill, 1.0));
  if (written <= 0) return;
  // snprintf returns the length it wanted, which can exceed the buffer; the cap of 319 keeps the
  // write inside it and leaves out the terminator.
  std::fwrite(line, 1, std::min(static_cast<size_t>(written), sizeof line - 1), file_);
  std::fflush(file_);
  ++lines_;
}

}  // namespace game
