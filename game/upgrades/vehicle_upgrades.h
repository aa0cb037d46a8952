#pragma once
// The vehicle's other upgradable properties: movement speed, shovel width and lifting capacity.
//
//   speed    movementSpeed = Speed.Levels at the level; of _levelVisuals only the one at the level is active
//   width    the shovel (and what widens with it) scales to ShovelWidth.Levels at the level, more spawn
//            points open (ShovelWidth.SpawnPoints, a geometric growth) and the shovel holds more pieces
//   lifting  the load box's capacity = Lifting.Capacity at the level: it unlocks that many cells
//
// When the levels are applied: speed in the second stage and again in the late stage, width in the second
// stage (after its watchers remember their poses), lifting at its first activation; each again on upgrade.
#include <glm/vec3.hpp>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_parameters.h"
#include "game/upgrades/upgrade_behavior.h"

namespace vl {
class GameObject;
}

namespace game {

class PlayerController;
class PlayerShovel;
class PlayerShovelResourcesStorage;
struct PlayerConfig;

class PlayerSpeedUpgradeBehavior final : public UpgradeBehavior {
 public:
  vl::Ref<PlayerController> _player;
  std::vector<vl::Ref<vl::GameObject>> _levelVisuals;  // one look per level; others hidden

  std::string_view KeyPostfix() const override { return "player.speed"; }
  void SetLevelInternal(int levelIndex) override;
  void StartAsync() override;
  void LateStartAsync() override;
};

// Scales its object's local X with the shovel width: _multiplier x width, or 1 - _multiplier x width when
// _inversed.
class WidthScaleWatcher : public vl::Component {
 public:
  float _multiplier = 1.0f;
  bool _inversed = false;
  vl::TweenParameters _tweenParams;  // taken from the width upgrade
  vl::Tween tween;

  float TargetScaleX(float width) const;
  void ApplyWidth(float width);
};

// Moves its object along _direction as the shovel widens: initial local position + _direction x width x 0.5,
// minus _direction.x x 0.5 on X (so level 0 of a width-1 shovel stays where it was authored).
class WidthPositionWatcher : public vl::Component {
 public:
  glm::vec3 _direction{1.0f, 0.0f, 0.0f};
  vl::TweenParameters _tweenParams;
  glm::vec3 initialPosition{0.0f};
  vl::Tween tween;

  glm::vec3 TargetPosition(float width) const;
  void RememberInitialPosition();
  void ApplyWidth(float width);
};

class WidthUpgradeBehavior final : public UpgradeBehavior {
 public:
  std::vector<vl::Ref<WidthPositionWatcher>> _positionWatchers;
  std::vector<vl::Ref<WidthScaleWatcher>> _scaleWatchers;
  std::vector<vl::Ref<vl::GameObject>> _spawnPoints;  // opened in order as the width grows
  std::unique_ptr<vl::TweenParameters> _tweenParams;  // null: the watchers are not prepared (logged)
  vl::Ref<PlayerShovel> _shovel;                      // its capacity grows per level; optional

  std::string_view KeyPostfix() const override { return "shovel.width"; }
  void SetLevelInternal(int levelIndex) override;
  void PrepareWatchers();
  void StartAsync() override;

 private:
  bool prepared_ = false;
};

class LiftingUpgradeBehavior final : public UpgradeBehavior {
 public:
  vl::Ref<PlayerShovelResourcesStorage> _storage;  // the load box whose capacity the level sets

  std::string_view KeyPostfix() const override { return "liftingCapacity"; }
  void SetLevelInternal(int levelIndex) override;  // reads the stored level (equal on every path)
  void OnEnable() override;                        // the first activation applies the stored level

 private:
  bool initialised_ = false;
};

}  // namespace game
