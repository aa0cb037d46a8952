#pragma once
// PlayerConfig: the vehicle's upgrade level tables. Each upgradable property is a default value plus an
// increment per level; the upgrade behaviours turn the stored levels into vehicle values, and the shop and
// the sale zone read the same tables.
#include <cstdint>

#include "game/ground/object_config.h"

namespace game {

template <class T>
struct IncrementData {
  T DefaultValue{};  // value at level 0
  T Increment{};     // added per level

  T ValueAt(int level) const { return static_cast<T>(DefaultValue + Increment * static_cast<T>(level)); }
};
using FloatIncrementData = IncrementData<float>;
using IntIncrementData = IncrementData<int32_t>;

struct PlayerPowerLevels {
  float PowerIncrement = 0.0f;  // cutting power added per level of this property
};
struct CountLevels : PlayerPowerLevels {
  IntIncrementData Data;  // active teeth
};
struct SpeedLevels : PlayerPowerLevels {
  FloatIncrementData Data;  // teeth animation speed
};
struct SizeLevels : PlayerPowerLevels {
  FloatIncrementData Data;  // teeth uniform scale
};
struct ShovelTeethLevels {
  CountLevels Count;
  SpeedLevels Speed;
  SizeLevels Size;
};
struct CuttingCapacityLevels {
  float DefaultPower = 0.0f;  // dig force of a vehicle without teeth upgrades
  ShovelTeethLevels Teeth;
};
struct PlayerSpeedLevels {
  FloatIncrementData Levels;  // movement speed, world units per second
};
struct ShovelWidthLevels {
  FloatIncrementData Levels;  // shovel X scale; DefaultValue is the width every other width is measured by
  FloatIncrementData SpawnPoints;  // active spawn points at level 0, and the growth factor per level
};
struct LiftingLevels {
  IntIncrementData Capacity;  // usable storage cells per lifting level
  // Run time: the usable storage cells now. Written by the lifting upgrade (and replaced for a while by the
  // magnet); the authored value is what a vehicle without a lifting upgrade behaviour carries.
  int32_t MaxCapacity = 0;
};

struct PlayerConfig : ObjectConfig {
  CuttingCapacityLevels CuttingCapacity;
  PlayerSpeedLevels Speed;
  ShovelWidthLevels ShovelWidth;
  LiftingLevels Lifting;
  void CheckValues(ConfigCheck& check) override;  // no negative or absurd speeds, widths or capacities
};

}  // namespace game
