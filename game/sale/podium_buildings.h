#pragma once
// The buildings the vehicle visits rather than sells to, on a podium: the upgrade building (ShopHandle),
// where the shop opens, and the dye house (ColorizeHandle), where the vehicle is repainted. Both take the
// vehicle and the camera with PlayerPodiumAnimation and give them back afterwards.
//
//   idle --vehicle enters--> active (parked, camera moved, movement off) --closed / dyed--> blocked
//   blocked --vehicle leaves--> idle
//
// Blocking keeps a building from reopening while the vehicle still stands in its trigger volume. Each
// building sees the vehicle by the colliders tagged "Player" entering and leaving its own trigger volume.
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/random_stream.h"
#include "engine/core/ref.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_parameters.h"
#include "game/ground/async_mono.h"

namespace vl {
class Collider;
class GameObject;
class MeshRenderer;
}  // namespace vl

namespace game {

class PlayerController;
class ZoneSaler;

// The vehicle's pose when the animation began.
struct PodiumLastState {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

class PlayerPodiumAnimation : public vl::Component {
 public:
  // ---- Authored -------------------------------------------------------------------------------------------
  vl::Ref<vl::GameObject> _targetPoint;      // where the vehicle parks (position and rotation)
  vl::Ref<vl::GameObject> _cameraMovePoint;  // where the camera goes
  vl::Ref<vl::GameObject> _cameraLookAtPoint;
  vl::TweenParameters _animationParameters;  // the vehicle's drive onto the podium
  glm::vec3 cameraLookRotationEuler{-7.0f, 0.0f, 0.0f};

  // ---- State ----------------------------------------------------------------------------------------------
  PodiumLastState _lastState;

  // Camera to _cameraMovePoint (follow off), vehicle pose remembered, movement off, then the vehicle driven
  // to _targetPoint; onComplete runs once it is parked. Without a vehicle onComplete runs at once.
  void Begin(std::function<void()> onComplete);
  // Movement back on, the camera back to the follow and its initial rotation, then onComplete.
  void Complete(std::function<void()> onComplete);
  void SetPlayerToPreviousPoint(std::function<void()> callback);  // drives the vehicle back to _lastState
  bool IsMoving() const { return move_.IsActive(); }

  void OnDestroy() override;

 private:
  void Drive(PlayerController& vehicle, const glm::vec3& position, const glm::quat& rotation,
             std::function<void()> onArrived);
  void Place(const glm::vec3* position,
             const glm::quat* rotation);  // the driven vehicle's body and transform
  vl::Tween move_;
  vl::Tween turn_;
  // The drive under way: its vehicle, where it parks, and what runs once it is parked.
  vl::Ref<PlayerController> driven_;
  glm::vec3 drivePosition_{0.0f};
  glm::quat driveRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  std::function<void()> onArrived_;
};

class ShopHandle : public vl::Component {
 public:
  static ShopHandle* Instance;
  static constexpr const char* kVisitEvent = "Upgrades:UpgradeBuilding:Visit-1";

  vl::Ref<PlayerPodiumAnimation> _animation;
  bool _isActive = false;
  bool _isBlocked = false;

  void OpenShop();   // parks the vehicle and raises "OpenShop"; ignored while active or blocked
  void CloseShop();  // hands the vehicle back, blocks, raises "CloseShop"; ignored unless active
  void Block() { _isBlocked = true; }
  void Unblock() { _isBlocked = false; }
  void OnPlayerExited() { _isBlocked = false; }
  bool IsVehicleInside() const { return playerColliders_ > 0; }
  int opened() const { return opened_; }

  void Awake() override;
  void OnDestroy() override;
  void OnTriggerEnter(vl::Collider& other) override;
  void OnTriggerExit(vl::Collider& other) override;

 private:
  int playerColliders_ = 0;
  int opened_ = 0;
};

// The vehicle's paint (the least of the skins that the dye house needs): the colour its renderers show.
class PlayerColorizing : public vl::Component {
 public:
  std::vector<vl::Ref<vl::MeshRenderer>> _renderers;  // the painted parts
  glm::vec4 DefaultMaterial{1.0f};                    // the colour they were authored with (first part)

  void SetMaterial(const glm::vec4& color);  // paints every part; alpha kept per part
  const glm::vec4& CurrentMaterial() const { return current_; }

  void Awake() override;

 private:
  glm::vec4 current_{1.0f};
};

class ColorizeHandle : public ExtendedMono {
 public:
  static constexpr const char* kUsedEvent = "Upgrades:DyeHouse:Used";

  // ---- Authored -------------------------------------------------------------------------------------------
  std::vector<glm::vec4> _availableMaterials;  // the paints on offer (colours)
  vl::Ref<vl::MeshRenderer> _renderer;         // the building's own sign, showing the next colour
  std::vector<vl::Ref<vl::GameObject>> _effects;
  vl::Ref<PlayerPodiumAnimation> _animation;
  float _duration = 1.0f;              // seconds the painting lasts
  vl::Ref<vl::Component> _onStarted;   // an event sender
  vl::Ref<ZoneSaler> zoneSaler;        // the building's zone; it works once that is bought (none: always)
  vl::Ref<PlayerColorizing> _vehicle;  // the vehicle's paint; the level's vehicle when unset

  // ---- State ----------------------------------------------------------------------------------------------
  glm::vec4 _lastMaterial{1.0f};
  bool _isActive = false;
  bool _isBlocked = false;

  void RefreshColor();     // a random paint other than _lastMaterial, shown on the sign
  void StartColorizing();  // parks the vehicle and paints it; ignored before the zone is bought
  void EndColorizing();
  void Block() { _isBlocked = true; }
  void Unblock() { _isBlocked = false; }
  void OnPlayerExited();  // unblocks and offers a new colour
  bool IsZoneBought() const;
  // Picks an index among `count` paints other than `current` (-1 when there is none): a draw in [0, 1).
  static int PickOther(const std::vector<glm::vec4>& paints, const glm::vec4& current, float draw);

  void Awake() override;  // takes its stream of the game's random source
  void Start() override;
  void OnTriggerEnter(vl::Collider& other) override;
  void OnTriggerExit(vl::Collider& other) override;

 private:
  PlayerColorizing* Vehicle() const;
  vl::RandomStream rng_;
  int playerColliders_ = 0;
};

}  // namespace game
