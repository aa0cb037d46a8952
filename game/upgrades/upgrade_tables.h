#pragma once
// The rules that turn an upgrade level into a vehicle value, guarded against bad tables: a level table that
// does not increase (a negative Increment) would make an upgrade the player paid for worse than none, so such
// an increment counts as 0; a negative default counts as 0. CheckUpgradeTables logs each bad table once, by
// its place in Configs/PlayerConfig.json.
#include <string>
#include <vector>

#include "game/ground/player_config.h"

namespace game {

// A table whose level-0 value is not above 0 is missing (or authored empty): the behaviours leave the
// vehicle's own authored value in place rather than stop the vehicle, shrink its shovel or hide its teeth.
template <class T>
bool HasTable(const IncrementData<T>& table) {
  return table.DefaultValue > T{};
}

// DefaultValue + Increment x level with both parts at least 0 and the level at least 0.
float UpgradeValue(const FloatIncrementData& table, int level);
int UpgradeValue(const IntIncrementData& table, int level);  // saturates at the 32-bit range

// The places of PlayerConfig whose tables do not increase, e.g. "Speed.Levels.Increment is -0.5".
std::vector<std::string> FindBadUpgradeTables(const PlayerConfig& config);
// Logs FindBadUpgradeTables once per process (the first upgrade behaviour to start asks).
void CheckUpgradeTablesOnce(const PlayerConfig& config);
void ResetUpgradeTablesCheckForTests();

// The shop's geometric spawn point rule: points active at `level` = DefaultValue x Increment^level (a factor
// below 1 counts as 1, so widening never closes points).
float ActiveSpawnPoints(const FloatIncrementData& spawnPoints, int level);

}  // namespace game
