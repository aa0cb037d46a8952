#pragma once
// SellAutoplay: the selling half of the autoplay loop. It sits beside the level's DigAutoplay and, through
// the same scripted joystick, takes over when the load is ready to sell: the load box is full, or the
// digger found no sand left to reach while the vehicle still carries some. It then drives to the level's
// sale zone (ResourceSaleHandle::Instance), stops on it, waits until the run has sold everything the
// vehicle carries and has ended, and hands the stick back to the digger, which drives back to its sand.
//
//   Digging --(full, no sand left or the gate open, with a load)--> ToSale --(on the zone)--> Selling
//   Selling --(nothing carried, no run active, settleSeconds later)--> Digging
//   Digging --(nothing carried and the level's next-level gate open)--> ToGate --(on it)--> AtGate
//   AtGate --(gateWaitSeconds and the level still going)--> Digging
//
// The gate (NextLevelHandle) opens once the level's first step is reached; driving onto it ends the level
// (the win popup, whose Next the autoplay player presses). A load in hand is sold first, at once. As a new
// player would, it keeps digging for the next star while that looks near: while, at the pace of the level so
// far, the next step's target is reached within nextStarSeconds of the gate opening (and there is sand left).
//
// While it drives or waits, the DigAutoplay is disabled so the two never steer at once. A drive that makes
// no headway for stuckSeconds sidesteps for sidestepSeconds (to the right of the heading, then to the left
// the next time) and goes on. A sale that never finishes within sellTimeoutSeconds is left (counted as an
// abandoned run) so a broken zone cannot freeze the loop. No script on the engine's Input, no sale zone or
// no vehicle: it does nothing, so the level plays normally for a person.
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/digging/vehicle/headway_steering.h"
#include "game/sale/pickup_finder.h"

namespace vl {
class ScriptedInput;
}

namespace game {

class DigAutoplay;
class NextLevelHandle;
class PlayerController;
class ResourceSaleHandle;

// Whether a step at `target` (a cleared fraction) is reached within `secondsLeft` at the pace the level has
// gone so far (`cleared` after `levelSeconds` of play). False without a pace or with no time left.
bool StepWithinReach(float cleared, float target, float levelSeconds, float secondsLeft);

class SellAutoplay : public vl::Component {
 public:
  enum class Phase { Digging, ToSale, Selling, ToGate, AtGate, ToPickup };

  // Authored.
  float arriveDistance = 1.2f;           // metres from the zone's centre that count as on it
  float stuckSeconds = 1.5f;             // seconds without headway before a sidestep
  float sidestepSeconds = 0.8f;          // seconds of a sidestep
  float settleSeconds = 0.4f;            // seconds to wait after the run ended before driving off
  float sellTimeoutSeconds = 25.0f;      // seconds on the zone before the sale is given up
  bool sellPartLoadWhenSandGone = true;  // no sand left: sell what is carried
  bool driveThroughGate = true;          // leave the level through its gate once it opens
  float gateWaitSeconds = 8.0f;          // seconds on the gate before going back to digging
  float nextStarSeconds = 0.0f;          // seconds after the gate opens spent on a near next star; 0: none
  float pickupRadius = 24.0f;            // metres: chests, pieces and gold this near are fetched on the way
  float pickupTimeoutSeconds = 10.0f;    // seconds before a pickup out of reach is given up

  Phase phase() const { return phase_; }
  int salesTrips() const { return trips_; }          // drives that reached the zone
  int abandonedSales() const { return abandoned_; }  // sales left at the timeout
  int sidesteps() const { return sidesteps_; }
  int gateVisits() const { return gateVisits_; }  // drives that reached an open gate
  int pickupDrives() const { return pickupDrives_; }
  bool GateOpen() const;  // the level's gate, once found, is open

  void Update() override;
  void OnDisable() override;  // hands the stick back to the digger

 private:
  vl::ScriptedInput* Script() const;
  PlayerController* Vehicle() const;
  DigAutoplay* Digger();
  int Carried() const;  // pieces in the shovel plus units in the load box
  bool LoadIsFull() const;
  void Note(const char* what) const;  // a line in the log at each turn of the loop
  void Steer(vl::ScriptedInput& script, glm::vec2 axes);
  void SetDigging(bool on);
  void UpdateToSale(vl::ScriptedInput& script, const glm::vec3& position, const glm::vec3& zone, float dt);
  void UpdateSelling(vl::ScriptedInput& script, const ResourceSaleHandle& zone, float dt);
  // Drives towards `target`, sidestepping when it makes no headway; true once within arriveDistance.
  bool DriveTowards(vl::ScriptedInput& script, const glm::vec3& position, const glm::vec3& target, float dt);
  void BeginDrive();
  NextLevelHandle* OpenGate();  // the level's gate when it is active and open
  // The next step of the level is near enough to dig for before leaving (see the header comment).
  bool WantsNextStar();

  DigAutoplay* digger_ = nullptr;
  bool diggerLooked_ = false;
  Phase phase_ = Phase::Digging;
  HeadwaySteering steering_;
  float onZone_ = 0.0f;   // seconds on the zone this trip
  float settled_ = 0.0f;  // seconds with nothing carried and no run active
  int trips_ = 0;
  int abandoned_ = 0;
  int sidesteps_ = 0;
  int gateVisits_ = 0;
  float atGate_ = 0.0f;         // seconds on the gate this visit
  float gateSearch_ = 0.0f;     // seconds to the next search for the gate
  float levelSeconds_ = 0.0f;   // seconds of play on this level
  float gateOpenedAt_ = -1.0f;  // levelSeconds_ when the open gate was first seen; -1: not yet
  int starSoughtFor_ = -1;      // the step last said to be dug for (one log line per step)
  vl::Ref<NextLevelHandle> gate_;
  // Fetching a pickup on the way (a chest, a collection piece, gold): Digging --(one near)--> ToPickup
  // --(taken, or given up after pickupTimeoutSeconds)--> Digging. A full load is sold first.
  bool StartPickup(const glm::vec3& position);
  void UpdateToPickup(vl::ScriptedInput& script, const glm::vec3& position, float dt);
  PickupFinder pickups_;
  vl::Ref<vl::GameObject> pickup_;
  float pickupSeconds_ = 0.0f;
  float pickupSearch_ = 0.0f;  // seconds to the next search
  int pickupDrives_ = 0;
};

}  // namespace game
