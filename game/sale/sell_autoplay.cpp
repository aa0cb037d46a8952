/*
 * Runs an autoplay loop as a phase machine: each frame Update reads the script, sale zone and
 * vehicle afresh, then lets the current phase steer or wait. Digging is the hub, from which a
 * sale, a pickup or the gate is chosen, and each of those phases comes back to it. Control of the
 * stick changes hands through SetDigging, so leaving Digging turns the digger off and returning
 * turns it on again. The drives share steering_, which BeginDrive resets before a new target, and
 * DriveTowards, which reports arrival.
 */
#include "game/sale/sell_autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <glm/geometric.hpp>
#include <limits>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "game/digging/player_shovel.h"
#include "game/digging/player_shovel_resources_storage.h"
#include "game/digging/vehicle/dig_autoplay.h"
#include "game/digging/vehicle/player.h"
#include "game/digging/vehicle/player_controller.h"
#include "game/digging/vehicle/player_logic.h"
#include "game/flow/game_state_handler.h"
#include "game/flow/level_step_progression.h"
#include "game/sale/next_level_handle.h"
#include "game/sale/resource_sale_handle.h"
#include "game/toolkit/log_line.h"

namespace game {

namespace {}  // namespace

// In Digging the digger already has the stick, so it is switched on only when another phase had
// taken it. Resetting phase_ makes a later enable start from Digging, not from a half-finished
// drive.
void SellAutoplay::OnDisable() {
  if (phase_ != Phase::Digging) SetDigging(true);
  phase_ = Phase::Digging;
}

vl::ScriptedInput* SellAutoplay::Script() const {
  vl::Input* input = engine().Get<vl::Input>();
  return input ? input->Script() : nullptr;
}

PlayerController* SellAutoplay::Vehicle() const {
  Player* player = PlayerLogic::Instance ? PlayerLogic::Instance->player() : nullptr;
  return player ? player->Controller.Get() : nullptr;
}

// The search runs once and a miss is remembered too, so a scene without a digger is not searched
// every frame. The object itself is tried before its children.
DigAutoplay* SellAutoplay::Digger() {
  if (!diggerLooked_) {
    digger_ = gameObject().GetComponent<DigAutoplay>();
    if (!digger_) digger_ = gameObject().GetComponentInChildren<DigAutoplay>();
    diggerLooked_ = true;
  }
  return digger_;
}

int SellAutoplay::Carried() const {
  return ResourceSaleHandle::Instance ? ResourceSaleHandle::Instance->GetResourcesCount() : 0;
}

// Any missing link from vehicle to storage reads as not full, so the loop keeps digging instead of
// starting a sale.
bool SellAutoplay::LoadIsFull() const {
  const PlayerController* c = Vehicle();
  const PlayerShovel* shovel = c ? c->playerShovel.Get() : nullptr;
  const PlayerShovelResourcesStorage* storage = shovel ? shovel->playerShovelResourcesStorage.Get() : nullptr;
  return storage && storage->GetIsFull();
}

void SellAutoplay::Note(const char* what) const {
  // Written into a buffer of its own: a note is no reason to allocate in a frame of play.
  char line[192];
  // snprintf returns the length the whole text would need, which can exceed the buffer, or a
  // negative value on error. The clamp to 0..191 keeps the view inside what was written.
  const int n = std::snprintf(line, sizeof line, "autoplay: %s (t %f s)", what, engine().time().time);
  vl::Log(std::string_view(line, static_cast<size_t>(std::clamp(n, 0, static_cast<int>(sizeof line) - 1))));
}

void SellAutoplay::Steer(vl::ScriptedInput& script, glm::vec2 axes) { script.SetAxes(axes); }

void SellAutoplay::SetDigging(bool on) {
  if (DigAutoplay* digger = Digger()) digger->SetEnabled(on);
}

// For example, 0.4 cleared in 80 s is a pace of 0.005 per second; with 20 s left that adds 0.1, so
// a target of 0.48 is within reach and 0.55 is not.
bool StepWithinReach(float cleared, float target, float levelSeconds, float secondsLeft) {
  // Written as negated comparisons so that NaN also gives false. It also keeps the division below
  // from a zero time.
  if (!(secondsLeft > 0.0f) || !(levelSeconds > 0.0f) || !(cleared > 0.0f)) return false;
  const float pace = cleared / levelSeconds;  // cleared fraction per second
  return target - cleared <= pace * secondsLeft;
}

bool SellAutoplay::WantsNextStar() {
  if (nextStarSeconds <= 0.0f) return false;
  const LevelStepProgression* progression = LevelStepProgression::Instance;
  if (!progression || progression->_steps.empty()) return false;
  const int reached = progression->GetReachedProgressLevels();
  // reached doubles as the index of the next step, so this test must come before _steps is indexed
  // with it.
  if (reached >= static_cast<int>(progression->_steps.size())) return false;
  const DigAutoplay* digger = Digger();
  if (digger && digger->done() && !LoadIsFull()) return false;  // no sand left in reach
  // Update asks this only after OpenGate has returned a gate, so the first call to get here marks
  // the start of the allowance. With nextStarSeconds at 30 and the gate first seen at 60 s, 20 s
  // are left at 70 s.
  if (gateOpenedAt_ < 0.0f) gateOpenedAt_ = levelSeconds_;
  const float left = nextStarSeconds - (levelSeconds_ - gateOpenedAt_);
  // CurrentProgress is scaled by the last step's target to compare with the steps: 0.5 with a last
  // target of 0.8 gives 0.4 cleared.
  const float cleared = progression->CurrentProgress * progression->_steps.back().TargetProgress;
  const bool near = StepWithinReach(cleared, progression->_steps[static_cast<size_t>(reached)].TargetProgress,
                                    levelSeconds_, left);
  if (near && starSoughtFor_ != reached) {
    starSoughtFor_ = reached;
    Note("the next star is near, digging on for it");
  }
  return near;
}

NextLevelHandle* SellAutoplay::OpenGate() {
  if (!driveThroughGate) return nullptr;
  NextLevelHandle* gate = gate_.Get();
  if (!gate) {
    // A walk over the scene: only every second, and only while no gate is known.
    gateSearch_ -= static_cast<float>(engine().time().deltaTime);
    if (gateSearch_ > 0.0f) return nullptr;
    gateSearch_ = 1.0f;
    gate = scene().FindObjectOfType<NextLevelHandle>(true);
    gate_ = gate;
    if (!gate) return nullptr;
  }
  // Tested on every call, so a gate found while closed is kept in gate_ and is returned as soon as
  // it opens.
  return gate->isAvailable && gate->gameObject().activeInHierarchy() ? gate : nullptr;
}

void SellAutoplay::BeginDrive() { steering_.Reset(); }

// Reads the remembered gate without searching, so it stays false until OpenGate has found one.
// Unlike OpenGate, it does not ask whether the gate's object is active.
bool SellAutoplay::GateOpen() const { return gate_ && gate_->isAvailable; }

bool SellAutoplay::StartPickup(const glm::vec3& position) {
  pickupSearch_ -= static_cast<float>(engine().time().deltaTime);
  if (pickupSearch_ > 0.0f) return false;
  pickupSearch_ = 0.5f;
  vl::GameObject* next = pickups_.Next(engine(), position, pickupRadius);
  if (!next) return false;
  SetDigging(false);
  pickup_ = next;
  pickupSeconds_ = 0.0f;
  phase_ = Phase::ToPickup;
  ++pickupDrives_;
  Note("something to pick up nearby, fetching it");
  BeginDrive();
  return true;
}

void SellAutoplay::UpdateToPickup(vl::ScriptedInput& script, const glm::vec3& position, float dt) {
  vl::GameObject* target = pickup_.Get();
  pickupSeconds_ += dt;
  const bool pending = target && PickupFinder::IsPending(*target);
  // Only a target still pending at the timeout is skipped; one dropped because the load filled up
  // is not.
  if (pending && pickupSeconds_ > pickupTimeoutSeconds) pickups_.Skip(*target);
  // pending is false for a null target, so the drive below this block can use target without
  // another check.
  if (!pending || pickupSeconds_ > pickupTimeoutSeconds || LoadIsFull()) {
    pickup_ = nullptr;
    Steer(script, glm::vec2(0.0f));
    phase_ = Phase::Digging;
    // Clears the delay so that the next pickup can be looked for at once, not half a second later.
    pickupSearch_ = 0.0f;
    SetDigging(true);
    return;
  }
  // Right over it: the shovel reaches past the vehicle's centre, so drive on through.
  DriveTowards(script, position, target->transform().position(), dt);
}

void SellAutoplay::Update() {
  vl::ScriptedInput* script = Script();
  const ResourceSaleHandle* zone = ResourceSaleHandle::Instance;
  PlayerController* vehicle = Vehicle();
  // Frames that stop here do not count in levelSeconds_, so waiting for the start does not lower
  // the pace used for the next star.
  if (!script || !zone || !vehicle || !vehicle->GetIsReadyToUpdate() || vehicle->GetIsWaitingForStart()) return;
  const float dt = static_cast<float>(engine().time().deltaTime);
  const glm::vec3 position = vehicle->transform().position();
  const glm::vec3 target = zone->transform().position();
  levelSeconds_ += dt;

  switch (phase_) {
    case Phase::Digging: {
      // Leaving: through the gate once nothing is carried; a load in hand is sold on the way.
      const bool leaving = OpenGate() && !WantsNextStar();
      if (leaving && Carried() == 0) {
        SetDigging(false);
        phase_ = Phase::ToGate;
        Note("the gate is open, driving through it");
        BeginDrive();
        return;
      }
      const DigAutoplay* digger = Digger();
      const bool sandGone = digger && digger->done() && !LoadIsFull();
      // With the gate closed and sand left, a part load keeps digging; once the loop is leaving,
      // the same load is driven to the sale.
      const bool ready = LoadIsFull() || (sellPartLoadWhenSandGone && sandGone && Carried() > 0) ||
                         (leaving && Carried() > 0);
      if (!ready) {
        StartPickup(position);
        return;
      }
      SetDigging(false);
      phase_ = Phase::ToSale;
      Note(LoadIsFull() ? "full load, driving to the sale zone"
           : leaving    ? "the gate is open, driving to sell the load first"
                        : "no sand in reach, driving to sell the rest");
      BeginDrive();
      // The drive starts in this same frame, so no frame passes with the digger off and nobody
      // steering.
      [[fallthrough]];
    }
    case Phase::ToSale:
      UpdateToSale(*script, position, target, dt);
      return;
    case Phase::ToPickup:
      UpdateToPickup(*script, position, dt);
      return;
    case Phase::Selling:
      UpdateSelling(*script, *zone, dt);
      return;
    case Phase::ToGate: {
      const NextLevelHandle* gate = OpenGate();
      // The gate is asked for again each frame, so one that closes or goes away during the drive
      // sends the loop back to digging.
      if (!gate) {
        phase_ = Phase::Digging;
        SetDigging(true);
        return;
      }
      if (DriveTowards(*script, position, gate->transform().position(), dt)) {
        Steer(*script, glm::vec2(0.0f));
        phase_ = Phase::AtGate;
        atGate_ = 0.0f;
        ++gateVisits_;
      }
      return;
    }
    case Phase::AtGate:
      Steer(*script, glm::vec2(0.0f));
      // The level ends from the gate; should it not (the game is not started), go on digging a while.
      atGate_ += dt;
      // Passing gateWaitSeconds is not enough: the vehicle keeps waiting until a GameStateHandler
      // exists and reports the game started.
      if (atGate_ < gateWaitSeconds || !GameStateHandler::Instance || !GameStateHandler::Instance->IsStarted)
        return;
      Note("the gate did not end the level, back to digging");
      phase_ = Phase::Digging;
      SetDigging(true);
      return;
  }
}

void SellAutoplay::UpdateToSale(vl::ScriptedInput& script, const glm::vec3& position, const glm::vec3& zone,
                                float dt) {
  if (!DriveTowards(script, position, zone, dt)) return;
  Steer(script, glm::vec2(0.0f));
  phase_ = Phase::Selling;
  onZone_ = 0.0f;
  settled_ = 0.0f;
  ++trips_;
}

bool SellAutoplay::DriveTowards(vl::ScriptedInput& script, const glm::vec3& position, const glm::vec3& zone,
                                float dt) {
  // Arrival returns without touching the stick, so callers that want to stop must centre it
  // themselves. UpdateToPickup does not, which lets the vehicle carry on over the pickup.
  if (HorizontalDistance(position, zone) <= arriveDistance) return true;
  bool sidestepped = false;
  const glm::vec2 axes = steering_.Axes(position, zone, dt, stuckSeconds, sidestepSeconds, &sidestepped);
  if (sidestepped) {
    ++sidesteps_;
    LogLine("autoplay: no headway at ({:f}, {:f}), sidestepping", position.x, position.z);
  }
  Steer(script, axes);
  return false;
}

void SellAutoplay::UpdateSelling(vl::ScriptedInput& script, const ResourceSaleHandle& zone, float dt) {
  Steer(script, glm::vec2(0.0f));
  onZone_ += dt;
  // An empty vehicle is not enough, since a run may still be active after the last unit has left
  // it.
  const bool sold = zone.GetResourcesCount() == 0 && !ResourceSaleHandle::IsDroppingStarted;
  // The quiet time must be unbroken: with settleSeconds at 0.4, a run that becomes active again
  // after 0.3 s starts the count from zero.
  settled_ = sold ? settled_ + dt : 0.0f;
  const bool timedOut = onZone_ > sellTimeoutSeconds;
  if (settled_ < settleSeconds && !timedOut) return;
  // A timeout that falls within the quiet time still counts as sold, so only a sale with a load or
  // a run remaining is recorded as abandoned.
  if (timedOut && !sold) ++abandoned_;
  Note(timedOut && !sold ? "left a sale that did not finish" : "sold the load, back to digging");
  phase_ = Phase::Digging;
  SetDigging(true);
}

VL_REGISTER(SellAutoplay) {
  vl::ComponentClass<SellAutoplay>("SellAutoplay")
      .Field("arriveDistance", &SellAutoplay::arriveDistance)
      .Field("stuckSeconds", &SellAutoplay::stuckSeconds)
      .Field("sidestepSeconds", &SellAutoplay::sidestepSeconds)
      .Field("settleSeconds", &SellAutoplay::settleSeconds)
      .Field("sellTimeoutSeconds", &SellAutoplay::sellTimeoutSeconds)
      .Field("sellPartLoadWhenSandGone", &SellAutoplay::sellPartLoadWhenSandGone)
      .Field("driveThroughGate", &SellAutoplay::driveThroughGate)
      .Field("gateWaitSeconds", &SellAutoplay::gateWaitSeconds)
      .Field("nextStarSeconds", &SellAutoplay::nextStarSeconds);
}

}  // namespace game
