#pragma once
// SellAutoplay: the selling half of the autoplay loop. It sits beside the level's DigAutoplay and, through
// the same scripted joystick, takes over when the load is ready to sell: the load box is full, or the
// digger found no sand left to reach while the vehicle still carries some. It then drives to the level's
// sale zone (ResourceSaleHandle::Instance), stops on it, waits until the run has sold everything the
// vehicle carries and has ended, and hands the stick back to the digger, which drives back to its sand.
//
//   Digging --(full, or no sand left and something carried)--> ToSale --(on the zone)--> Selling
//   Selling --(nothing carried, no run active, settleSeconds later)--> Digging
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

namespace vl {
class ScriptedInput;
}

namespace game {

class DigAutoplay;
class PlayerController;
class ResourceSaleHandle;

class SellAutoplay : public vl::Component {
 public:
  enum class Phase { Digging, ToSale, Selling };

  // Authored.
  float arriveDistance = 1.2f;           // metres from the zone's centre that count as on it
  float stuckSeconds = 1.5f;             // seconds without headway before a sidestep
  float sidestepSeconds = 0.8f;          // seconds of a sidestep
  float settleSeconds = 0.4f;            // seconds to wait after the run ended before driving off
  float sellTimeoutSeconds = 25.0f;      // seconds on the zone before the sale is given up
  bool sellPartLoadWhenSandGone = true;  // no sand left: sell what is carried

  Phase phase() const { return phase_; }
  int salesTrips() const { return trips_; }          // drives that reached the zone
  int abandonedSales() const { return abandoned_; }  // sales left at the timeout
  int sidesteps() const { return sidesteps_; }

  void Start() override;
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

  DigAutoplay* digger_ = nullptr;
  bool diggerLooked_ = false;
  Phase phase_ = Phase::Digging;
  float bestDistance_ = 0.0f;
  float sinceProgress_ = 0.0f;
  float sidestepLeft_ = 0.0f;  // seconds of the current sidestep still to go
  float sidestepSign_ = 1.0f;
  float onZone_ = 0.0f;   // seconds on the zone this trip
  float settled_ = 0.0f;  // seconds with nothing carried and no run active
  int trips_ = 0;
  int abandoned_ = 0;
  int sidesteps_ = 0;
};

}  // namespace game
