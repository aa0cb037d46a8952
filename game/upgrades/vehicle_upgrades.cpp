/*
 * Applies the stored levels of speed, shovel width and lifting capacity to the vehicle's parts.
 * Speed and width first do so in their start stage, lifting when it is first enabled; later
 * upgrades arrive through the same SetLevelInternal. The width behaviour passes one width to scale
 * and position watchers, which tween to their target or jump there when the duration is not
 * positive. Position watchers must remember their starting place before any width reaches them.
 */
#include "game/upgrades/vehicle_upgrades.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/transform.h"
#include "engine/tween/tween_system.h"
#include "game/digging/params.h"
#include "game/digging/player_shovel.h"
#include "game/digging/player_shovel_resources_storage.h"
#include "game/digging/vehicle/player_controller.h"
#include "game/ground/object_config.h"
#include "game/ground/player_config.h"
#include "game/upgrades/upgrade_tables.h"

namespace game {
namespace {

const PlayerConfig& Config() { return ObjectConfig::GetConfig<PlayerConfig>(); }

}  // namespace

// ============================================== Speed =====================================================

void PlayerSpeedUpgradeBehavior::SetLevelInternal(int levelIndex) {
  // Without a speed table the controller keeps its own speed, but the looks below still follow the
  // level.
  if (PlayerController* controller = _player.Get(); controller && HasTable(Config().Speed.Levels))
    controller->movementSpeed = UpgradeValue(Config().Speed.Levels, levelIndex);
  // Look i is shown only at level i, so a level past the end of the list hides them all: with
  // three looks, level 3 shows none.
  for (size_t i = 0; i < _levelVisuals.size(); ++i)
    if (vl::GameObject* look = _levelVisuals[i].Get()) look->SetActive(static_cast<int>(i) == levelIndex);
}

void PlayerSpeedUpgradeBehavior::StartAsync() {
  UpgradeBehavior::StartAsync();
  CheckUpgradeTablesOnce(Config());
  Init();
}

void PlayerSpeedUpgradeBehavior::LateStartAsync() {
  UpgradeBehavior::LateStartAsync();
  // This second application overwrites any speed or look set since StartAsync.
  SetLevelInternal(Level());
}

// ============================================== Width =====================================================

float WidthScaleWatcher::TargetScaleX(float width) const {
  // With multiplier 0.2, width 2 gives 0.4, or 0.6 when inversed.
  return _inversed ? 1.0f - _multiplier * width : _multiplier * width;
}

void WidthScaleWatcher::ApplyWidth(float width) {
  // Stops a tween still running from an earlier width, so that two do not write the same scale.
  // The scale read next is where that tween stopped, and y and z are carried over from it.
  tween.Kill();
  vl::Transform& t = transform();
  glm::vec3 scale = t.localScale();
  scale.x = TargetScaleX(width);
  if (_tweenParams.duration <= 0.0f) {
    t.SetLocalScale(scale);
    return;
  }
  tween = vl::TweenSystem::Of(gameObject().scene()).Scale(t, scale, _tweenParams.duration);
  _tweenParams.ApplyTo(tween);
}

glm::vec3 WidthPositionWatcher::TargetPosition(float width) const {
  // Half the width along the direction, less half a unit on x only. With direction (1, 0, 0),
  // width 1 leaves the position at its start and width 3 moves it by 1.5 - 0.5 = 1.
  glm::vec3 target = initialPosition + _direction * width * 0.5f;
  target.x -= _direction.x * 0.5f;
  return target;
}

// Targets are measured from this fixed point, not from the current position, so repeated upgrades
// do not add up their offsets.
void WidthPositionWatcher::RememberInitialPosition() { initialPosition = transform().localPosition(); }

void WidthPositionWatcher::ApplyWidth(float width) {
  tween.Kill();
  if (_tweenParams.duration <= 0.0f) {
    transform().SetLocalPosition(TargetPosition(width));
    return;
  }
  tween = vl::TweenSystem::Of(gameObject().scene())
              .LocalMove(transform(), TargetPosition(width), _tweenParams.duration);
  _tweenParams.ApplyTo(tween);
}

void WidthUpgradeBehavior::PrepareWatchers() {
  // Returning here leaves prepared_ false, so SetLevelInternal skips the position watchers; the
  // scale watchers still follow the width with their own parameters.
  if (!_tweenParams) {
    vl::LogError("Tween params = null");
    return;
  }
  for (const vl::Ref<WidthPositionWatcher>& ref : _positionWatchers)
    if (WidthPositionWatcher* watcher = ref.Get()) {
      // Taken on the first preparation only, since a later one would record a position already
      // moved by a width.
      if (!prepared_) watcher->RememberInitialPosition();
      watcher->_tweenParams = *_tweenParams;
    }
  for (const vl::Ref<WidthScaleWatcher>& ref : _scaleWatchers)
    if (WidthScaleWatcher* watcher = ref.Get()) watcher->_tweenParams = *_tweenParams;
  prepared_ = true;
}

void WidthUpgradeBehavior::SetLevelInternal(int levelIndex) {
  const PlayerConfig& config = Config();
  const float width = UpgradeValue(config.ShovelWidth.Levels, levelIndex);
  const bool hasWidth = HasTable(config.ShovelWidth.Levels);
  if (hasWidth)
    for (const vl::Ref<WidthScaleWatcher>& ref : _scaleWatchers)
      if (WidthScaleWatcher* watcher = ref.Get()) watcher->ApplyWidth(width);
  // Before preparation the watchers have no remembered start to measure from.
  if (prepared_ && hasWidth)
    for (const vl::Ref<WidthPositionWatcher>& ref : _positionWatchers)
      if (WidthPositionWatcher* watcher = ref.Get()) watcher->ApplyWidth(width);
  const float points = ActiveSpawnPoints(config.ShovelWidth.SpawnPoints, levelIndex);
  // Compared as floats, so a fraction opens one more point: 4.5 activates indices 0 to 4, exactly
  // 4 activates 0 to 3.
  for (size_t i = 0; i < _spawnPoints.size(); ++i)
    if (vl::GameObject* point = _spawnPoints[i].Get()) point->SetActive(points > static_cast<float>(i));
  if (PlayerShovel* shovel = _shovel.Get()) {
    // Without a Params instance the limit is 100 at every level. With a base of 100 and 20 per
    // level, level 3 gives 160.
    const Params* params = Params::Instance;
    const int base = params ? params->maxMeshParticlesInsideCount : 100;
    const int perLevel = params ? params->maxMeshParticlesIncrementPerWidthLevel : 0;
    shovel->SetMaxMeshParticlesCount(base + levelIndex * perLevel);
  }
}

void WidthUpgradeBehavior::StartAsync() {
  UpgradeBehavior::StartAsync();
  // Must come before Init, which applies the width at once and needs the watchers' start positions
  // and tween parameters.
  PrepareWatchers();
  Init();
}

// ============================================== Lifting ===================================================

void LiftingUpgradeBehavior::SetLevelInternal(int) {
  const PlayerConfig& config = Config();
  // Uses the stored level and ignores the argument. The two agree in Upgrade and Init, but calling
  // this directly with a level that was not stored has no effect of its own.
  if (PlayerShovelResourcesStorage* storage = _storage.Get(); storage && HasTable(config.Lifting.Capacity))
    storage->SetMaxCapacity(UpgradeValue(config.Lifting.Capacity, Level()));
}

void LiftingUpgradeBehavior::OnEnable() {
  // Enabling the object again does not reapply the level; later changes reach the storage through
  // Upgrade.
  if (initialised_) return;
  initialised_ = true;
  Init();
}

VL_REGISTER(VehicleUpgrades) {
  vl::ComponentClass<PlayerSpeedUpgradeBehavior>("PlayerSpeedUpgradeBehavior")
      .Base<UpgradeBehavior>()
      .Field("_player", &PlayerSpeedUpgradeBehavior::_player)
      .Field("_levelVisuals", &PlayerSpeedUpgradeBehavior::_levelVisuals);
  // The watchers' tween parameters are not registered as fields, because PrepareWatchers copies
  // them from the width behaviour.
  vl::ComponentClass<WidthScaleWatcher>("WidthScaleWatcher")
      .Field("_multiplier", &WidthScaleWatcher::_multiplier)
      .Field("_inversed", &WidthScaleWatcher::_inversed);
  vl::ComponentClass<WidthPositionWatcher>("WidthPositionWatcher")
      .Field("_direction", &WidthPositionWatcher::_direction);
  vl::ComponentClass<WidthUpgradeBehavior>("WidthUpgradeBehavior")
      .Base<UpgradeBehavior>()
      .Field("_positionWatchers", &WidthUpgradeBehavior::_positionWatchers)
      .Field("_scaleWatchers", &WidthUpgradeBehavior::_scaleWatchers)
      .Field("_spawnPoints", &WidthUpgradeBehavior::_spawnPoints)
      .Field("_tweenParams", &WidthUpgradeBehavior::_tweenParams)
      .Field("_shovel", &WidthUpgradeBehavior::_shovel);
  vl::ComponentClass<LiftingUpgradeBehavior>("LiftingUpgradeBehavior")
      .Base<UpgradeBehavior>()
      .Field("_storage", &LiftingUpgradeBehavior::_storage);
}

}  // namespace game
