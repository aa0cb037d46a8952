#pragma once
// DigAutoplay: drives the level's vehicle over its sand the way a person would, through the joystick axes of
// a ScriptedInput (never moving the vehicle itself), until the load box is full.
//
// The pattern: the sand plane with dug-able cells nearest to the vehicle is mown in parallel lanes along
// its X axis, laneWidth apart (a little under the shovel's cut), each lane run from edge to edge past the
// plane's rim; the next lane starts where the last ended. A plane whose cells are nearly gone (or that
// could not be reached) is left for the next one. A waypoint the vehicle makes no headway towards for
// stuckSeconds is skipped.
//
// Which script: the one already attached to the engine's Input (the --autoplay player's) when there is one;
// otherwise, with attachWhenNoScript, a script of its own, attached at Start and detached at OnDestroy.
// Without either it does nothing, so a level that carries it plays normally for a person.
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/input/scripted_input.h"

namespace vl {
class Input;
}

namespace game {

class PlaneTransformsGridGenerator;
class PlayerController;

// A spot the built-in player drives to, when one is near, before it digs on: the magnet's pickup. A person
// sees it shine; the built-in player reads it from here.
class AutoplayAttraction : public vl::Component {
 public:
  float range = 45.0f;  // metres from the vehicle within which it draws the built-in player
  void OnEnable() override;
  void OnDisable() override;
  // The nearest enabled attraction whose range reaches `from`, or null.
  static const AutoplayAttraction* Nearest(const glm::vec3& from);
};

class DigAutoplay : public vl::Component {
 public:
  enum class Phase { Waiting, Driving, Done };

  // Authored.
  float laneWidth = 1.6f;           // metres between lanes
  float rimOvershoot = 1.2f;        // metres each lane runs past the plane's outermost cells
  float arriveDistance = 0.7f;      // metres: a waypoint within this counts as reached
  float stuckSeconds = 3.0f;        // seconds without headway before a waypoint is skipped
  float leaveShare = 0.04f;         // a plane with at most this share of its cells left is done
  bool attachWhenNoScript = false;  // drive with a script of its own when nobody attached one
  bool stopWhenFull = true;         // stop at a full load box (Done); else keep digging

  Phase phase() const { return phase_; }
  bool done() const { return phase_ == Phase::Done; }
  const PlaneTransformsGridGenerator* currentPlane() const { return plane_; }
  int planesVisited() const { return planesVisited_; }
  int waypointsReached() const { return reached_; }
  int waypointsSkipped() const { return skipped_; }
  int attractionsVisited() const { return attractions_; }
  glm::vec2 lastAxes() const { return axes_; }

  // The axes that steer from `from` towards `to` at full tilt: the unit direction on X and Z.
  static glm::vec2 SteerAxes(const glm::vec3& from, const glm::vec3& to);

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  vl::ScriptedInput* Script();
  bool DriveToAttraction(const glm::vec3& position);
  const AutoplayAttraction* attraction_ = nullptr;
  int attractions_ = 0;
  // An attraction the vehicle makes no headway towards for stuckSeconds (a building in the way) is let go
  // until another one draws it.
  const AutoplayAttraction* ignoredAttraction_ = nullptr;
  float attractionStuck_ = 0.0f;     // seconds without getting closer
  float attractionClosest_ = 0.0f;   // metres: the closest it got
  PlayerController* Vehicle() const;
  bool LoadIsFull() const;
  bool PlanLanes(const glm::vec3& from);
  PlaneTransformsGridGenerator* NearestPlane(const glm::vec3& from) const;
  void Steer(glm::vec2 axes);

  vl::ScriptedInput ownScript_;
  vl::Input* attachedTo_ = nullptr;
  std::vector<glm::vec3> waypoints_;
  std::vector<const PlaneTransformsGridGenerator*> givenUp_;  // planes it could not dig (left behind)
  PlaneTransformsGridGenerator* plane_ = nullptr;
  size_t next_ = 0;
  float bestDistance_ = 0.0f;
  float sinceProgress_ = 0.0f;
  glm::vec2 axes_{0.0f};
  Phase phase_ = Phase::Waiting;
  int planesVisited_ = 0;
  int reached_ = 0;
  int skipped_ = 0;
  int lanePlans_ = 0;  // plans made on the current plane
};

}  // namespace game
