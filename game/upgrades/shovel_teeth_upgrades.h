#pragma once
// The shovel teeth's three upgradable properties and the cutting capacity they make up together.
//
// Each teeth kind applies its own rule to every tooth and then calls back, so that the cutting capacity
// recomputes the vehicle's dig force: digForce = CuttingCapacity.DefaultPower + the sum over the teeth kinds
// of PowerIncrement x their level. The cutting capacity's own level (upgrades.player.cuttingCapacity) does
// not enter the sum. The cutting capacity behaviour sets the teeth kinds up in its late stage.
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/ref.h"
#include "game/upgrades/upgrade_behavior.h"

namespace game {

class PlayerController;
class Tooth;
struct PlayerConfig;

class ShovelTeethUpgradeBehaviorBase : public UpgradeBehavior {
 public:
  std::vector<vl::Ref<Tooth>> Teeth;  // the shovel's teeth (set by Init)
  std::function<void()> _callback;    // run after every application of a level

  void Init(const std::vector<vl::Ref<Tooth>>& teeth, std::function<void()> callback);
  using UpgradeBehavior::Init;
  void SetLevelInternal(int levelIndex) override;  // the callback only
  virtual float GetPowerIncrement() const = 0;     // PowerIncrement x the stored level
};

// Tooth i is active exactly when i < Count.Data.DefaultValue + level x Count.Data.Increment.
class ShovelTeethCountUpgradeBehavior final : public ShovelTeethUpgradeBehaviorBase {
 public:
  std::string_view KeyPostfix() const override { return "shovel.teeth.count"; }
  void SetLevelInternal(int levelIndex) override;
  float GetPowerIncrement() const override;
};

// Every tooth's size = Size.Data.DefaultValue + Increment x level.
class ShovelTeethSizeUpgradeBehavior final : public ShovelTeethUpgradeBehaviorBase {
 public:
  std::string_view KeyPostfix() const override { return "shovel.teeth.size"; }
  void SetLevelInternal(int levelIndex) override;
  float GetPowerIncrement() const override;
};

// Every tooth's animation speed = Speed.Data.DefaultValue + Increment x level.
class ShovelTeethSpeedUpgradeBehavior final : public ShovelTeethUpgradeBehaviorBase {
 public:
  std::string_view KeyPostfix() const override { return "shovel.teeth.speed"; }
  void SetLevelInternal(int levelIndex) override;
  float GetPowerIncrement() const override;
};

class CuttingCapacityUpgradeBehavior final : public UpgradeBehavior {
 public:
  vl::Ref<PlayerController> _player;
  std::vector<vl::Ref<Tooth>> _teeth;
  std::vector<vl::Ref<ShovelTeethUpgradeBehaviorBase>> _subUpgrades;

  std::string_view KeyPostfix() const override { return "player.cuttingCapacity"; }
  void SetLevelInternal(int levelIndex) override;  // recomputes the dig force
  void RecomputeDigForce();
  float DigForce() const;  // what RecomputeDigForce writes

  void LateStartAsync() override;  // Init(teeth, RecomputeDigForce) on every sub-upgrade
};

// The dig force rule on its own: defaultPower + the sum of the power increments.
float DigForceSum(float defaultPower, const std::vector<float>& powerIncrements);

}  // namespace game
