/*
 * Drives the vehicle from the stick. FixedUpdate reads the axes, works out the speed, turns the
 * vehicle with tweens and sets the body's velocity, while Update runs the slow-down timers in
 * frame time and reports low speed and cutting effort. Two slow-downs meet in
 * currentMovementSpeed: SetLastCollectedResourceInfo opens the one for digging, and MeasureTurn
 * sets the one for sharp turns. StartAsync has to run before either update does any work, as it
 * builds the timers and puts the body at rest.
 */
#include "game/digging/vehicle/player_controller.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/physics/rigidbody.h"
#include "engine/tween/tween_manager.h"
#include "engine/tween/tween_system.h"
#include "game/digging/params.h"
#include "game/digging/player_shovel.h"
#include "game/digging/vehicle/cut_sand_sound.h"
#include "game/digging/vehicle/cutting_effector.h"
#include "game/digging/vehicle/level_setting.h"
#include "game/digging/vehicle/player_input.h"
#include "game/digging/vehicle/player_logic.h"
#include "game/digging/vehicle/vehicle_obstacles.h"
#include "game/ground/event_senders.h"
#include "game/ground/events/game_flow_events.h"
#include "game/toolkit/animator.h"

namespace game {

const int32_t PlayerController::WarningId = Animator::StringToHash("Warning");

namespace {
constexpr float kDigWindowSeconds = 0.5f;  // Params slowdownWhenDigTime when the scene has no Params

// A vector of almost no length has no direction and gives 0. The clamp matters because rounding
// can push the cosine just past 1, where acos returns no number.
float AngleDegrees(glm::vec3 a, glm::vec3 b) {
  const float la = glm::length(a), lb = glm::length(b);
  if (la < 1e-6f || lb < 1e-6f) return 0.0f;
  return glm::degrees(std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f)));
}

// currentMovementSpeed x |axis| with the axis's sign: the axes are not normalised together.
float SignedAxisSpeed(float speed, float axis) { return axis == 0.0f ? 0.0f : speed * axis; }
}  // namespace

// Each point by which the sand's value exceeds digForce costs one percent of the speed. With speed
// 5, digForce 10 and coefficient 0.5, a value of 40 gives 5 * 0.7 = 3.5, while a value of 80 would
// give 1.5 and is held at 2.5.
float DigSlowedSpeed(float movementSpeed, float minSpeedCoef, float digForce, float digSlowdownValue) {
  if (digSlowdownValue <= digForce) return movementSpeed;
  const float floor = movementSpeed * minSpeedCoef;
  return std::max(floor, movementSpeed * (1.0f + (digForce - digSlowdownValue) / 100.0f));
}

// A factor of 0 means that no turn slow-down is active, not a stop. With a floor of 2.5, speed 5
// and factor 0.8 give 4, while speed 3.5 and factor 0.5 would give 1.75 and end at 2.6.
float ApplyTurnFactor(float speed, float factor, float floor) {
  if (factor == 0.0f) return speed;
  const float slowed = speed * factor;
  return slowed <= floor ? floor + 0.1f : slowed;
}

// ---- Operations ----

void PlayerController::SetLastCollectedResourceInfo(const ResourceInfo& info, const glm::vec3& position) {
  // The newest cell replaces the one before and restarts the window, so steady digging keeps the
  // vehicle slowed. The position is kept for TestDigWindow, which closes the window early.
  lastCollectedResourceInfo = info;
  lastCollectedResourcePos = position;
  hasLastCollected_ = true;
  collectResourceSlowdownTimer.Reload();
}

// The velocity is cleared at once; from then on the flag makes each physics step hold the vehicle
// still.
void PlayerController::DisableMovement() {
  if (vl::Rigidbody* body = rb.Get()) body->SetVelocity(glm::vec3(0.0f));
  DisableTweeners();
  isMovementDisabled = true;
}

void PlayerController::DisableTweeners() {
  // Several turning tweens run at the same time, so stopping just the latest would leave the older
  // ones turning the vehicle.
  for (vl::Tween& t : turning_) t.Kill();
  lookAtTweener.Kill();
  lookAtTweener = vl::Tween();
}

// The push has the same strength whatever the distance, because only the direction to the position
// is used. A target at the vehicle's own position has no direction, and normalising it would give
// invalid numbers.
void PlayerController::BounceToPosition(const glm::vec3& position) {
  vl::Rigidbody* body = rb.Get();
  if (!body) return;
  body->SetVelocity(glm::vec3(0.0f));
  glm::vec3 towards = position - transform().position();
  if (glm::dot(towards, towards) < 1e-12f) return;
  body->AddForce(glm::normalize(towards) * bounceForceStrength, vl::ForceMode::Force);
}

glm::vec2 PlayerController::ReadAxes() const {
  return PlayerInput::Instance ? PlayerInput::Instance->joy() : ReadJoystickAxes();
}

// An inactive animator is left alone, so callers can ask for a state at every step without
// checking first.
void PlayerController::PlayState(const char* state) {
  Animator* a = animator.Get();
  if (!a || !a->gameObject().activeInHierarchy()) return;
  // Playing the state it is in would restart it every step: only a change plays.
  if (!a->IsInState(state)) a->Play(state);
}

// ---- Stages ----

void PlayerController::StartAsync() {
  // The body rests as kinematic until the first step that really moves, where FixedUpdate makes it
  // dynamic again.
  if (vl::Rigidbody* body = rb.Get()) {
    body->SetVelocity(glm::vec3(0.0f));
    body->SetIsKinematic(true);
  } else if (!reportedNoBody_) {
    reportedNoBody_ = true;  // stages re-run at every level build: said once
    vl::LogError(gameObject().name() + ": PlayerController: rb: no body to move, the vehicle stands still");
  }
  const float digWindow = Params::Instance ? Params::Instance->slowdownWhenDigTime : kDigWindowSeconds;
  collectResourceSlowdownTimer = Timer(digWindow);
  slowdownByAngleTimer = Timer(slowdownByAngleTime);
  modelRotateProcAnimCheckTimer = Timer(modelRotateProcAnimCheckTime);
  DisableTweeners();
  // Stages re-run at every level build, and every build waits for its own Play.
  events_.Dispose();
  // While this is set, FixedUpdate keeps the vehicle idle whatever the stick does. Dropping the
  // old subscription first keeps repeated builds from stacking up handlers for the same event.
  waitingForStart_ = waitsForStartGame;
  if (waitsForStartGame)
    EventManager::Add(GameFlowEvents::kStartGame, MakeCallback<&PlayerController::OnStartGame>(this))
        .AddTo(events_);
  AsyncMono::StartAsync();
}

void PlayerController::LateStartAsync() {
  collectResourceSlowdownTimer.Reset();
  AsyncMono::LateStartAsync();
}

// ---- Physics step ----

void PlayerController::FixedUpdate() {
  if (!GetIsReadyToUpdate()) return;
  vl::Rigidbody* body = rb.Get();
  const glm::vec2 axes = ReadAxes();
  // Set before the early returns below, so Update and the engine sound see the present stick
  // position even while the vehicle is held or dancing.
  isStand = InDeadZone(axes, moveDelayValue);

  // Dancing comes before every other state, so neither the stick nor a movement lock can replace
  // the "Finish" animation.
  if (isDancing) {
    Animator* a = animator.Get();
    if (a && a->gameObject().activeInHierarchy() && !a->IsInState("Finish")) a->Play("Finish");
    if (body) body->SetVelocity(glm::vec3(0.0f));
    return;
  }
  // Velocity is cleared at every held step, not just the first, so a push from outside cannot make
  // the vehicle drift.
  if (isStand || isMovementDisabled || waitingForStart_) {
    PlayState("Idle");
    if (body) body->SetVelocity(glm::vec3(0.0f));
    return;
  }

  if (body && body->isKinematic) body->SetIsKinematic(false);  // switching rebuilds the body: only on change
  PlayState("Run");
  const float dt = static_cast<float>(engine().time().fixedDeltaTime);
  modelRotateProcAnimCheckTimer.Update(dt);
  if (modelRotateProcAnimCheckTimer.IsFinish()) {
    prevYRotValue = transform().eulerAngles().y;
    modelRotateProcAnimCheckTimer.Reload();
  }

  // On a level without speed rules currentMovementSpeed stays as it was, and neither digging nor
  // turning changes it here.
  if (LevelUsesSpeedRules()) UpdateSpeed();

  // The stick's deflection scales the speed: axes of 0.6 and 0.8 at speed 5 give 3 and 4, a travel
  // of 5.
  const float vx = SignedAxisSpeed(currentMovementSpeed, axes.x);
  const float vz = SignedAxisSpeed(currentMovementSpeed, axes.y);
  const glm::vec3 position = transform().position();
  // The look point lies two seconds of travel ahead at the vehicle's own height, so the turn has
  // no tilt. From (10, 0, 10) with a velocity of 3 and 4 it is (16, 0, 18).
  const glm::vec3 look(position.x + 2.0f * vx, position.y, position.z + 2.0f * vz);
  if (look != glm::vec3(0.0f)) {
    // A fresh turning tween every step towards the latest look point; the earlier ones run on, and since
    // the newest starts from where the older ones leave the vehicle, the turn keeps up with the stick.
    if (vx != 0.0f || vz != 0.0f) {
      // The slots form a ring: each step takes over the oldest one, which limits how many turning
      // tweens can exist at once.
      vl::Tween& slot = turning_[turningNext_];
      slot.Kill();  // 40 steps old: long finished at the authored half second
      slot = vl::TweenSystem::Of(scene()).LookAt(transform(), look, transformLookAtDuration);
      slot.SetEase(vl::Ease::Linear).SetUpdate(vl::UpdateMode::Fixed).SetLink(*this);
      lookAtTweener = slot;
      turningNext_ = (turningNext_ + 1) % kTurningSlots;
    }
    // Measured on the travel the stick asks for, before obstacles change it, so sliding along a
    // wall does not count as a turn. The speed of this step is already fixed, so a new factor
    // takes effect from the next one.
    MeasureTurn(glm::vec3(vx, 0.0f, vz));
    TestDigWindow();
  }
  glm::vec3 velocity(vx, 0.0f, vz);
  // Obstacles change the velocity alone; the vehicle still turns to where the stick points.
  if (VehicleObstacles* obstacles = _obstacles.Get()) velocity = obstacles->Filter(velocity, dt);
  if (body) body->SetVelocity(velocity);
}

// The speed is rebuilt from movementSpeed at every step, so the slow-downs do not build up from
// step to step. The dig slow-down comes first and the turn factor is applied to its result.
void PlayerController::UpdateSpeed() {
  const float floor = GetMinSpeedValue();
  if (collectResourceSlowdownTimer.IsFinish()) {
    collectResourceSlowdownTimer.Reset();
    currentMovementSpeed = movementSpeed;
  } else {
    currentMovementSpeed =
        DigSlowedSpeed(movementSpeed, minSpeedCoef, digForce, lastCollectedResourceInfo.digSlowdownValue);
  }
  currentMovementSpeed = ApplyTurnFactor(currentMovementSpeed, _slowdownByAngleCoef, floor);
}

// The turn slow-down: the angle between the last moving step's travel and this one's. A sharp change of
// direction (the stick swung round) maps through rotationSlowdownCurve to a factor below 1, which holds for
// slowdownByAngleTime seconds (a sharper turn inside that time lowers it further and restarts the time);
// then the factor returns to none.
void PlayerController::MeasureTurn(const glm::vec3& travel) {
  if (glm::dot(travel, travel) < 1e-12f) return;
  // A zero direction means there is no earlier travel to compare with, as after a turn slow-down
  // has ended; the vehicle's facing is used instead.
  if (prevLookDir == glm::vec3(0.0f)) prevLookDir = transform().forward();
  const float angle = AngleDegrees(prevLookDir, travel);
  // Stored before the checks below, so the direction stays current even while turn slow-down is
  // switched off.
  prevLookDir = travel;
  if (!isNeedSlowdownByAngle || rotationSlowdownCurve.empty()) return;
  const float factor = rotationSlowdownCurve.Evaluate(angle);
  // Factors outside the open range 0 to 1 are ignored, since 0 is the mark for no slow-down. With
  // 0.7 active, a factor of 0.8 changes nothing, while 0.5 takes over and restarts the time.
  if (factor > 0.0f && factor < 1.0f && (_slowdownByAngleCoef == 0.0f || factor < _slowdownByAngleCoef)) {
    _slowdownByAngleCoef = factor;
    slowdownByAngleTimer.Reload();
  }
}

// Drops the last dug cell once it lies too far to the side or too far away, so sand the vehicle
// has turned from or left behind stops mattering before its time is up. The flag, not the zeroed
// position, says whether there is a cell, as the world origin is a valid place for one.
void PlayerController::TestDigWindow() {
  if (!hasLastCollected_) return;
  const glm::vec3 toCell = lastCollectedResourcePos - transform().position();
  if (AngleDegrees(transform().forward(), toCell) > kDigWindowMaxAngle ||
      glm::length(toCell) > kDigWindowMaxDistance) {
    lastCollectedResourcePos = glm::vec3(0.0f);
    hasLastCollected_ = false;
    collectResourceSlowdownTimer.Reset();
  }
}

// ---- Frame ----

void PlayerController::Update() {
  if (!GetIsReadyToUpdate()) return;
  const float dt = static_cast<float>(engine().time().deltaTime);
  if (isStand) CutSandSound::Stop();
  // Counted down here in frame time but read in FixedUpdate, so the window can end between two
  // physics steps and shows in the speed at the next one.
  collectResourceSlowdownTimer.Update(dt);

  const bool low = GetIsLowSpeed();
  if (PlayerShovel* shovel = playerShovel.Get())
    if (Animator* a = shovel->animator.Get()) a->SetBool(WarningId, low);
  // One of the two senders fires every frame, not just on a change, so whatever is wired to them
  // must cope with repeated sends.
  if (IEventSender* sender = AsEventSender(low ? OnLowSpeed.Get() : OnNormalSpeed.Get())) sender->Send();

  // A turn factor ends here and nowhere else in the step code. Clearing prevLookDir with it makes
  // the next turn be measured from the vehicle's facing.
  if (_slowdownByAngleCoef != 0.0f) {
    slowdownByAngleTimer.Update(dt);
    if (slowdownByAngleTimer.IsFinish()) {
      _slowdownByAngleCoef = 0.0f;
      prevLookDir = glm::vec3(0.0f);
    }
  }

  // The effector is likewise told its state every frame: started while the vehicle drives below
  // full speed, ended when it stands or runs freely.
  if (CuttingEffector* effector = _effector.Get()) {
    if (!isStand && currentMovementSpeed < movementSpeed)
      effector->OnStarted();
    else
      effector->OnEnded();
  }
}

void PlayerController::OnDisable() {
  DisableTweeners();
  // Faces the world point (1, 1, 1) at its own height: a turn, never a tilt.
  const glm::vec3 p = transform().position();
  const glm::vec3 target(1.0f, p.y, 1.0f);
  // A vehicle already standing on that point has no direction to turn to and keeps its facing.
  if (glm::dot(target - p, target - p) > 1e-8f) transform().LookAt(target);
}

void PlayerController::OnDestroy() { events_.Dispose(); }

// The rules apply by default: without a PlayerLogic or a level setting the answer is true, and
// just a setting that says so turns them off.
bool LevelUsesSpeedRules() {
  const PlayerLogic* logic = PlayerLogic::Instance;
  const ILevelSetting* level = logic ? logic->gameObject().GetComponent<ILevelSetting>() : nullptr;
  return !level || level->UsesSpeedRules();
}

void PlayerController::CheckValues(ConfigCheck& check) {
  // A vehicle that cannot move, or a dead zone as wide as the stick, cannot be played.
  check.Clamp("movementSpeed", movementSpeed, 0.1f, 100.0f);
  // A coefficient above 1 would put the slowed speed's floor above movementSpeed, so digging would
  // speed the vehicle up.
  check.Clamp("minSpeedCoef", minSpeedCoef, 0.0f, 1.0f);
  check.Clamp("transformLookAtDuration", transformLookAtDuration, 0.0f, 10.0f);
  check.Clamp("moveDelayValue", moveDelayValue, 0.0f, 0.9f);
  check.Clamp("slowdownByAngleTime", slowdownByAngleTime, 0.0f, 60.0f);
}

// Registers the authored members; timers, tween slots and the current speed are rebuilt while
// running and are not listed.
VL_REGISTER(PlayerController) {
  vl::ComponentClass<PlayerController>("PlayerController")
      .Base<AsyncMono>()
      .Field("waitsForStartGame", &PlayerController::waitsForStartGame)
      .Field("animator", &PlayerController::animator)
      .Field("model", &PlayerController::model)
      .Field("rb", &PlayerController::rb)
      .Field("playerShovel", &PlayerController::playerShovel)
      .Field("cutsceneActor", &PlayerController::cutsceneActor)
      .Field("_effector", &PlayerController::_effector)
      .Field("decalSpawnPosTrans", &PlayerController::decalSpawnPosTrans)
      .Field("meshParticlesMassHolderTrans", &PlayerController::meshParticlesMassHolderTrans)
      .Field("_obstacles", &PlayerController::_obstacles)
      .Field("movementSpeed", &PlayerController::movementSpeed)
      .Field("bounceForceStrength", &PlayerController::bounceForceStrength)
      .Field("digForce", &PlayerController::digForce)
      .Field("minSpeedCoef", &PlayerController::minSpeedCoef)
      .Field("transformLookAtDuration", &PlayerController::transformLookAtDuration)
      .Field("moveDelayValue", &PlayerController::moveDelayValue)
      .Field("OnLowSpeed", &PlayerController::OnLowSpeed)
      .Field("OnNormalSpeed", &PlayerController::OnNormalSpeed)
      .Field("slowdownByAngleTime", &PlayerController::slowdownByAngleTime)
      .Field("rotationSlowdownCurve", &PlayerController::rotationSlowdownCurve)
      .Field("isNeedSlowdownByAngle", &PlayerController::isNeedSlowdownByAngle)
      .Field("modelRotateProcAnimCheckTime", &PlayerController::modelRotateProcAnimCheckTime);
}

}  // namespace game
