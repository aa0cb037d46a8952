#pragma once
// PlayerController: drives the vehicle under joystick control. Each physics step it sets the body's velocity
// from the two axes (not normalised together: full tilt on both is faster diagonally) and turns the vehicle
// towards its travel with a short rotation tween. Digging sand harder than the cutting capacity (digForce)
// slows it for a moment (Params slowdownWhenDigTime), never below movementSpeed x minSpeedCoef; driving off
// (more than 4.3 m) or turning away (more than 116 degrees) from the last dug cell ends that slow-down at
// once.
//
// Per physics step: standing (axes in the dead zone) or blocked -> still, "Idle"; finishing -> still,
// "Finish"; otherwise moving, "Run". Per frame: the dig window and turn countdowns, the low-speed warning and
// senders, the cutting effect. Nothing runs before the staged start completes.
#include <array>
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/ref.h"
#include "engine/core/type_cast.h"
#include "engine/tween/animation_curve.h"
#include "engine/tween/tween.h"
#include "game/digging/resources_options.h"
#include "game/ground/async_mono.h"
#include "game/ground/config_check.h"
#include "game/ground/events/event_manager.h"
#include "game/toolkit/timer.h"

namespace vl {
class GameObject;
class Rigidbody;
}  // namespace vl

namespace game {

class Animator;
class CuttingEffector;
class Currency;
class PlayerShovel;
class VehicleObstacles;
class ZoneLocker;

// The speed of one step from the dig slow-down alone: full speed when the sand is no harder than the cutting
// capacity, else movementSpeed x (1 + (digForce - digSlowdownValue) / 100), never below the floor
// movementSpeed x minSpeedCoef. (10 m/s, force 1: slow-down 30 gives 7.1; 80 gives 2.1, raised to 4.)
float DigSlowedSpeed(float movementSpeed, float minSpeedCoef, float digForce, float digSlowdownValue);
// A turn factor applied to a speed: a factor of 0 means no turn slow-down; a slowed speed not above the floor
// becomes floor + 0.1.
float ApplyTurnFactor(float speed, float factor, float floor);
// Whether the axes lie inside the dead zone: both strictly between -deadZone and +deadZone.
inline bool InDeadZone(glm::vec2 axes, float deadZone) {
  return axes.x > -deadZone && axes.x < deadZone && axes.y > -deadZone && axes.y < deadZone;
}
// Low speed for the warning: above 0 and at most the floor.
inline bool IsLowSpeed(float speed, float movementSpeed, float minSpeedCoef) {
  return speed > 0.0f && speed <= movementSpeed * minSpeedCoef;
}

class PlayerController : public AsyncMono, public CheckedValues {
 public:
  void CheckValues(ConfigCheck& check) override;
  static const int32_t WarningId;                       // animator parameter id of "Warning"
  static constexpr float kDigWindowMaxAngle = 116.0f;   // degrees from the vehicle's forward to the dug cell
  static constexpr float kDigWindowMaxDistance = 4.3f;  // metres from the dug cell

  // ---- Authored -------------------------------------------------------------------------------------------
  vl::Ref<Animator> animator;  // "Idle", "Run", "Finish"
  vl::Ref<vl::GameObject> model;
  vl::Ref<vl::Rigidbody> rb;
  vl::Ref<PlayerShovel> playerShovel;  // its animator shows "Warning" at low speed
  vl::Ref<vl::Component> cutsceneActor;
  vl::Ref<CuttingEffector> _effector;
  vl::Ref<vl::GameObject> decalSpawnPosTrans;            // where the shovel paints the dug track
  vl::Ref<vl::GameObject> meshParticlesMassHolderTrans;  // parent of pieces settled in the shovel
  vl::Ref<VehicleObstacles> _obstacles;                  // keeps the vehicle out of static geometry
  float movementSpeed = 10.0f;                           // full speed, m/s (speed upgrade, magnet)
  float bounceForceStrength = 100.0f;                    // newtons of BounceToPosition
  float digForce = 1.0f;                                 // cutting capacity (cutting upgrade, magnet)
  float minSpeedCoef = 0.4f;                             // speed floor as a share of movementSpeed
  float transformLookAtDuration = 0.5f;                  // seconds of each turning tween
  float moveDelayValue = 0.1f;                           // joystick dead zone per axis
  vl::Ref<vl::Component> OnLowSpeed;                     // an event sender, sent every frame at low speed
  vl::Ref<vl::Component> OnNormalSpeed;                  // an event sender, sent every other frame
  float slowdownByAngleTime = 1.0f;                      // seconds a turn slow-down lasts
  vl::AnimationCurve rotationSlowdownCurve;              // turn angle (degrees) to speed factor (1 = none)
  bool isNeedSlowdownByAngle = false;
  // The vehicle stands until a game is started (Play, and the tutorial's popup, raise "StartGame"): the
  // levels of the game; a yard to try the vehicle in drives at once.
  bool waitsForStartGame = false;
  float modelRotateProcAnimCheckTime = 2.2f;  // seconds between yaw samples

  // ---- State ----------------------------------------------------------------------------------------------
  Timer slowdownByAngleTimer;
  glm::vec3 prevLookDir{0.0f};        // travel direction of the last moving step; zero: none yet
  float _slowdownByAngleCoef = 0.0f;  // current turn factor; 0 = none
  bool isStand = false;
  bool isMovementDisabled = false;
  bool isDancing = false;
  bool isLevelProgressionEnabled = false;
  vl::Tween lookAtTweener;  // the latest turning tween (earlier ones finish their half second)
  Timer modelRotateProcAnimCheckTimer;
  ResourceInfo lastCollectedResourceInfo;
  glm::vec3 lastCollectedResourcePos{0.0f};  // zero when there is none (see HasLastCollectedResource)
  Timer collectResourceSlowdownTimer;        // the dig slow-down window
  Currency* coinsCurrency = nullptr;         // the player's coins, for buyers that reach them through here
  float currentMovementSpeed = 0.0f;
  float prevYRotValue = 0.0f;

  // ---- Operations -----------------------------------------------------------------------------------------
  // A cell was dug: remembers its row and position and opens the dig slow-down window.
  void SetLastCollectedResourceInfo(const ResourceInfo& info, const glm::vec3& position);
  float GetMinSpeedValue() const { return movementSpeed * minSpeedCoef; }
  void EnableMovement() { isMovementDisabled = false; }
  void DisableMovement();  // still at once, turning stopped, blocked until EnableMovement
  void DisableTweeners();  // stops every turning tween still running and forgets the latest
  // Still, then pushed with bounceForceStrength newtons from the vehicle towards `position`.
  void BounceToPosition(const glm::vec3& position);
  // The locked zone the vehicle stands in (set and cleared by the zone itself).
  template <class Zone>
  void SetCurrentZoneLocker(Zone* zone) {
    currentZoneLocker_ = zone;
  }
  template <class Zone = ZoneLocker>
  Zone* GetCurrentZoneLocker() const {
    return vl::TypeCast<Zone>(currentZoneLocker_.Get());
  }
  void SetIsLevelProgressionEnabled(bool enabled) { isLevelProgressionEnabled = enabled; }
  bool GetIsLevelProgressionEnabled() const { return isLevelProgressionEnabled; }
  bool GetIsWaitingForStart() const { return waitingForStart_; }  // see waitsForStartGame
  // A dug cell to measure the slow-down window from. Kept apart from the position so that a cell dug at the
  // world origin still counts.
  bool HasLastCollectedResource() const { return hasLastCollected_; }
  bool GetIsLowSpeed() const { return IsLowSpeed(currentMovementSpeed, movementSpeed, minSpeedCoef); }

  // The joystick this controller reads: the PlayerInput of the scene, else the engine's Input.
  glm::vec2 ReadAxes() const;

  // ---- Hooks ----------------------------------------------------------------------------------------------
  void StartAsync() override;
  void LateStartAsync() override;
  void FixedUpdate() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void OnStartGame() { waitingForStart_ = false; }
  void PlayState(const char* state);
  void UpdateSpeed();
  void MeasureTurn(const glm::vec3& travel);
  void TestDigWindow();
  vl::Ref<vl::Component> currentZoneLocker_;
  // Every step starts a turning tween and lets the earlier ones run out; they are kept here so that
  // stopping the vehicle stops all of them (0.5 s at 50 steps a second is 25 alive).
  static constexpr int kTurningSlots = 40;
  std::array<vl::Tween, kTurningSlots> turning_{};
  int turningNext_ = 0;
  bool hasLastCollected_ = false;
  bool reportedNoBody_ = false;
  bool waitingForStart_ = false;
  EventDisposal events_;
};

// The level's setting allows the speed rules (BALL, the default when no level is registered).
bool LevelUsesSpeedRules();

}  // namespace game
