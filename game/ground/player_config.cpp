/*
 * Describes the nested layout of the player's tuning data to the engine's registry and bounds the
 * values once they are read. The registration ties field names to members, from small
 * default-and-increment pairs up to the whole config. CheckValues then works on the filled members
 * in place, passing each one's dotted path together with its range.
 */
#include "game/ground/player_config.h"

#include "engine/core/registry.h"
#include "game/ground/config_check.h"

namespace game {

void PlayerConfig::CheckValues(ConfigCheck& check) {
  // Negative speeds, widths and capacities have no meaning; the upper ends are far past any tuning.
  check.Clamp("Speed.Levels.DefaultValue", Speed.Levels.DefaultValue, 0.0f, 100.0f);
  // Each field is bounded on its own: a default of 100 and an increment of 100 both pass, so a
  // speed computed from them can exceed 100.
  check.Clamp("Speed.Levels.Increment", Speed.Levels.Increment, 0.0f, 100.0f);
  check.Clamp("ShovelWidth.Levels.DefaultValue", ShovelWidth.Levels.DefaultValue, 0.0f, 20.0f);
  check.Clamp("ShovelWidth.Levels.Increment", ShovelWidth.Levels.Increment, 0.0f, 20.0f);
  check.Clamp("ShovelWidth.SpawnPoints.DefaultValue", ShovelWidth.SpawnPoints.DefaultValue, 0.0f, 256.0f);
  // Capacities use integer bounds, unlike the float ranges above.
  check.Clamp("Lifting.Capacity.DefaultValue", Lifting.Capacity.DefaultValue, 0, 1000000);
  check.Clamp("Lifting.Capacity.Increment", Lifting.Capacity.Increment, 0, 1000000);
  check.Clamp("Lifting.MaxCapacity", Lifting.MaxCapacity, 0, 1000000);
  check.Clamp("CuttingCapacity.DefaultPower", CuttingCapacity.DefaultPower, 0.0f, 1000000.0f);
}

// The strings are the field names, and the dotted paths in CheckValues repeat them by hand:
// "Lifting.Capacity.Increment" follows Lifting, then Capacity, then Increment. Renaming one means
// updating the other.
VL_REGISTER(PlayerConfig) {
  vl::Record<FloatIncrementData>("FloatIncrementData")
      .Field("DefaultValue", &FloatIncrementData::DefaultValue)
      .Field("Increment", &FloatIncrementData::Increment);
  vl::Record<IntIncrementData>("IntIncrementData")
      .Field("DefaultValue", &IntIncrementData::DefaultValue)
      .Field("Increment", &IntIncrementData::Increment);
  vl::Record<PlayerPowerLevels>("PlayerPowerLevels")
      .Field("PowerIncrement", &PlayerPowerLevels::PowerIncrement);
  // Through its base this record also has PowerIncrement beside its own Data, as do the two below.
  vl::Record<CountLevels>("CountLevels").Base<PlayerPowerLevels>().Field("Data", &CountLevels::Data);
  vl::Record<SpeedLevels>("SpeedLevels").Base<PlayerPowerLevels>().Field("Data", &SpeedLevels::Data);
  vl::Record<SizeLevels>("SizeLevels").Base<PlayerPowerLevels>().Field("Data", &SizeLevels::Data);
  vl::Record<ShovelTeethLevels>("ShovelTeethLevels")
      .Field("Count", &ShovelTeethLevels::Count)
      .Field("Speed", &ShovelTeethLevels::Speed)
      .Field("Size", &ShovelTeethLevels::Size);
  vl::Record<CuttingCapacityLevels>("CuttingCapacityLevels")
      .Field("DefaultPower", &CuttingCapacityLevels::DefaultPower)
      .Field("Teeth", &CuttingCapacityLevels::Teeth);
  vl::Record<PlayerSpeedLevels>("PlayerSpeedLevels").Field("Levels", &PlayerSpeedLevels::Levels);
  vl::Record<ShovelWidthLevels>("ShovelWidthLevels")
      .Field("Levels", &ShovelWidthLevels::Levels)
      .Field("SpawnPoints", &ShovelWidthLevels::SpawnPoints);
  vl::Record<LiftingLevels>("LiftingLevels")
      .Field("Capacity", &LiftingLevels::Capacity)
      .Field("MaxCapacity", &LiftingLevels::MaxCapacity);
  vl::Record<PlayerConfig>("PlayerConfig")
      .Base<ObjectConfig>()
      .Field("CuttingCapacity", &PlayerConfig::CuttingCapacity)
      .Field("Speed", &PlayerConfig::Speed)
      .Field("ShovelWidth", &PlayerConfig::ShovelWidth)
      .Field("Lifting", &PlayerConfig::Lifting);
}

}  // namespace game
