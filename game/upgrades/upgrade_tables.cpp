/*
 * Computes vehicle values from level tables and reports tables that would make an upgrade useless
 * or harmful. The value functions clamp bad parts silently whenever they are called, while the
 * check describes those same parts in text and logs them once. Neither changes the configuration,
 * so the clamping does not depend on the check having run.
 */
#include "game/upgrades/upgrade_tables.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/log.h"

namespace game {
namespace {

bool checked = false;

template <class T>
void CheckTable(const IncrementData<T>& table, const char* place, std::vector<std::string>& problems) {
  // An increment of exactly 0 passes, while a default of 0 is reported below, because HasTable
  // needs a value above 0.
  if (table.Increment < T{})
    problems.push_back(std::string(place) + ".Increment is " + std::to_string(table.Increment));
  if (!HasTable(table))
    problems.push_back(std::string(place) + ".DefaultValue is " + std::to_string(table.DefaultValue) +
                       " (no table: the vehicle keeps its own value)");
}

}  // namespace

// DefaultValue 2 and Increment 0.5 at level 3 give 3.5; with Increment -0.5 every level gives 2.
float UpgradeValue(const FloatIncrementData& table, int level) {
  const float base = std::max(0.0f, table.DefaultValue);
  const float step = std::max(0.0f, table.Increment);
  return base + step * static_cast<float>(std::max(0, level));
}

int UpgradeValue(const IntIncrementData& table, int level) {
  // Computed in 64 bits so the product cannot overflow before the cap: 2000000000 + 1000000000 x 1
  // comes out as 2147483647.
  const int64_t base = std::max<int32_t>(0, table.DefaultValue);
  const int64_t step = std::max<int32_t>(0, table.Increment);
  const int64_t value = base + step * std::max(0, level);
  return static_cast<int>(std::min<int64_t>(value, std::numeric_limits<int32_t>::max()));
}

float ActiveSpawnPoints(const FloatIncrementData& spawnPoints, int level) {
  // The result may be fractional and is not rounded here: 4 points with factor 1.5 give 6 at level
  // 1, 9 at level 2 and 13.5 at level 3.
  const float factor = std::max(1.0f, spawnPoints.Increment);
  return std::max(0.0f, spawnPoints.DefaultValue) * std::pow(factor, static_cast<float>(std::max(0, level)));
}

std::vector<std::string> FindBadUpgradeTables(const PlayerConfig& config) {
  std::vector<std::string> problems;
  CheckTable(config.Speed.Levels, "Speed.Levels", problems);
  CheckTable(config.CuttingCapacity.Teeth.Count.Data, "CuttingCapacity.Teeth.Count.Data", problems);
  CheckTable(config.CuttingCapacity.Teeth.Speed.Data, "CuttingCapacity.Teeth.Speed.Data", problems);
  CheckTable(config.CuttingCapacity.Teeth.Size.Data, "CuttingCapacity.Teeth.Size.Data", problems);
  CheckTable(config.ShovelWidth.Levels, "ShovelWidth.Levels", problems);
  CheckTable(config.Lifting.Capacity, "Lifting.Capacity", problems);
  // Power increments have no default value of their own, so only their sign is checked.
  const auto power = [&](float value, const char* place) {
    if (value < 0.0f) problems.push_back(std::string(place) + ".PowerIncrement is " + std::to_string(value));
  };
  power(config.CuttingCapacity.Teeth.Count.PowerIncrement, "CuttingCapacity.Teeth.Count");
  power(config.CuttingCapacity.Teeth.Speed.PowerIncrement, "CuttingCapacity.Teeth.Speed");
  power(config.CuttingCapacity.Teeth.Size.PowerIncrement, "CuttingCapacity.Teeth.Size");
  // A factor of exactly 1 is accepted and means no growth.
  if (config.ShovelWidth.SpawnPoints.Increment < 1.0f)
    problems.push_back("ShovelWidth.SpawnPoints.Increment is " +
                       std::to_string(config.ShovelWidth.SpawnPoints.Increment) +
                       " (a growth factor below 1)");
  return problems;
}

void CheckUpgradeTablesOnce(const PlayerConfig& config) {
  if (checked) return;
  // Set before the check, so later calls return at once, even with another configuration.
  checked = true;
  for (const std::string& problem : FindBadUpgradeTables(config))
    vl::LogError("Configs/PlayerConfig.json: " + problem +
                 ": upgrade level tables start above 0 and never decrease; a decrease counts as 0");
}

void ResetUpgradeTablesCheckForTests() { checked = false; }

}  // namespace game
