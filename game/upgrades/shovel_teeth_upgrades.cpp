/*
 * Applies the levels of the teeth's count, size and speed to the teeth and sums their power into
 * the controller's dig force. In its late stage the cutting capacity behaviour gives its tooth
 * list and a recompute callback to the sub-upgrades, and each applies its stored level at once. A
 * later upgrade follows the same path: the new level is stored, applied to the teeth, and then the
 * callback runs. The sum reads the levels back from the preferences, so a level has to be stored
 * before the callback runs.
 */
#include "game/upgrades/shovel_teeth_upgrades.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "game/digging/tooth.h"
#include "game/digging/vehicle/player_controller.h"
#include "game/ground/object_config.h"
#include "game/ground/player_config.h"
#include "game/upgrades/upgrade_tables.h"

namespace game {
namespace {

const ShovelTeethLevels& TeethTable() {
  return ObjectConfig::GetConfig<PlayerConfig>().CuttingCapacity.Teeth;
}

// A negative increment adds nothing, so it cannot pull the dig force down; 1.5 at level 4 gives 6.
float Power(float increment, int level) { return std::max(0.0f, increment) * static_cast<float>(level); }

}  // namespace

// Expects increments already multiplied by their levels and adds them unguarded: 10 with {2, 3}
// gives 15.
float DigForceSum(float defaultPower, const std::vector<float>& powerIncrements) {
  float sum = defaultPower;
  for (float increment : powerIncrements) sum += increment;
  return sum;
}

// ============================================== Teeth =====================================================

void ShovelTeethUpgradeBehaviorBase::Init(const std::vector<vl::Ref<Tooth>>& teeth,
                                          std::function<void()> callback) {
  // Both members are set before the base Init, which calls the overridden SetLevelInternal at
  // once. In the other order the stored level would meet an empty tooth list and no callback.
  Teeth = teeth;
  _callback = std::move(callback);
  UpgradeBehavior::Init();
}

void ShovelTeethUpgradeBehaviorBase::SetLevelInternal(int) {
  // Empty until Init. An upgrade arriving earlier is still stored, and Init applies it later.
  if (_callback) _callback();
}

void ShovelTeethCountUpgradeBehavior::SetLevelInternal(int levelIndex) {
  const int active = UpgradeValue(TeethTable().Count.Data, levelIndex);
  // Without a table the loop does not run and the teeth keep their active state. With DefaultValue
  // 3, Increment 2 and level 2, active is 7: teeth 0 to 6 are on and the rest off. A null entry
  // still uses up its index.
  for (size_t i = 0; i < Teeth.size() && HasTable(TeethTable().Count.Data); ++i)
    if (Tooth* tooth = Teeth[i].Get()) tooth->gameObject().SetActive(static_cast<int>(i) < active);
  ShovelTeethUpgradeBehaviorBase::SetLevelInternal(levelIndex);
}

float ShovelTeethCountUpgradeBehavior::GetPowerIncrement() const {
  // Level() reads the preference, not the level last applied.
  return Power(TeethTable().Count.PowerIncrement, Level());
}

void ShovelTeethSizeUpgradeBehavior::SetLevelInternal(int levelIndex) {
  const float size = UpgradeValue(TeethTable().Size.Data, levelIndex);
  if (HasTable(TeethTable().Size.Data))
    for (const vl::Ref<Tooth>& ref : Teeth)
      if (Tooth* tooth = ref.Get()) tooth->SetSize(size);
  ShovelTeethUpgradeBehaviorBase::SetLevelInternal(levelIndex);
}

float ShovelTeethSizeUpgradeBehavior::GetPowerIncrement() const {
  return Power(TeethTable().Size.PowerIncrement, Level());
}

void ShovelTeethSpeedUpgradeBehavior::SetLevelInternal(int levelIndex) {
  const float speed = UpgradeValue(TeethTable().Speed.Data, levelIndex);
  if (HasTable(TeethTable().Speed.Data))
    for (const vl::Ref<Tooth>& ref : Teeth)
      if (Tooth* tooth = ref.Get()) tooth->SetSpeed(speed);
  ShovelTeethUpgradeBehaviorBase::SetLevelInternal(levelIndex);
}

float ShovelTeethSpeedUpgradeBehavior::GetPowerIncrement() const {
  return Power(TeethTable().Speed.PowerIncrement, Level());
}

// ============================================== Cutting capacity ==========================================

float CuttingCapacityUpgradeBehavior::DigForce() const {
  // Summed in place, in DigForceSum's order: an upgrade in play recomputes it without a list.
  float sum = ObjectConfig::GetConfig<PlayerConfig>().CuttingCapacity.DefaultPower;
  // A null entry adds nothing. DefaultPower 10 with increments 1, 0.5 and 2 at levels 3, 4 and 0
  // gives 10 + 3 + 2 + 0 = 15.
  for (const vl::Ref<ShovelTeethUpgradeBehaviorBase>& ref : _subUpgrades)
    if (const ShovelTeethUpgradeBehaviorBase* sub = ref.Get()) sum += sub->GetPowerIncrement();
  return sum;
}

void CuttingCapacityUpgradeBehavior::RecomputeDigForce() {
  if (PlayerController* controller = _player.Get()) controller->digForce = DigForce();
}

void CuttingCapacityUpgradeBehavior::SetLevelInternal(int) { RecomputeDigForce(); }

void CuttingCapacityUpgradeBehavior::LateStartAsync() {
  UpgradeBehavior::LateStartAsync();
  CheckUpgradeTablesOnce(ObjectConfig::GetConfig<PlayerConfig>());
  // The callback captures this, so it may run only while this behaviour exists.
  for (const vl::Ref<ShovelTeethUpgradeBehaviorBase>& ref : _subUpgrades)
    if (ShovelTeethUpgradeBehaviorBase* sub = ref.Get()) sub->Init(_teeth, [this] { RecomputeDigForce(); });
  // Sets the force to DefaultPower even when there are no sub-upgrades to call back.
  RecomputeDigForce();
}

VL_REGISTER(ShovelTeethUpgrades) {
  vl::ComponentClass<ShovelTeethUpgradeBehaviorBase>("ShovelTeethUpgradeBehaviorBase")
      .Base<UpgradeBehavior>();
  vl::ComponentClass<ShovelTeethCountUpgradeBehavior>("ShovelTeethCountUpgradeBehavior")
      .Base<ShovelTeethUpgradeBehaviorBase>();
  vl::ComponentClass<ShovelTeethSizeUpgradeBehavior>("ShovelTeethSizeUpgradeBehavior")
      .Base<ShovelTeethUpgradeBehaviorBase>();
  vl::ComponentClass<ShovelTeethSpeedUpgradeBehavior>("ShovelTeethSpeedUpgradeBehavior")
      .Base<ShovelTeethUpgradeBehaviorBase>();
  vl::ComponentClass<CuttingCapacityUpgradeBehavior>("CuttingCapacityUpgradeBehavior")
      .Base<UpgradeBehavior>()
      .Field("_player", &CuttingCapacityUpgradeBehavior::_player)
      .Field("_teeth", &CuttingCapacityUpgradeBehavior::_teeth)
      .Field("_subUpgrades", &CuttingCapacityUpgradeBehavior::_subUpgrades);
}

}  // namespace game
