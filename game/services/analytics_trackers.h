#pragma once
// Scene components that feed the variable tracker from the level: the distance a body drives and values a
// designer pushes from a trigger. Plus the level-progress thresholds, marked in memory as progress grows.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/time/routine.h"
#include "game/ground/trigger_actions.h"
#include "glm/vec3.hpp"

namespace vl {
class Rigidbody;
}

namespace game {

// The distance its body travels, fed to the float variable Key every SendDelay seconds.
class AnalyticsDistanceCoveredTracker : public vl::Component {
 public:
  std::string Key;
  float SendDelay = 0.5f;  // seconds of game time between feeds

  void Awake() override;  // takes the body (its own, else the object's position) and its position
  void FixedUpdate() override;
  void OnEnable() override;
  float pendingDistance() const { return value_; }

 private:
  vl::Routine SendLoop();
  glm::vec3 Position() const;
  vl::Rigidbody* rb_ = nullptr;
  glm::vec3 previewFramePosition_{0.0f};
  float value_ = 0;  // distance not yet sent
};

// Push(): adds IntValue (IsIntOrFloat) or FloatValue to the variable Key. Called by a trigger's action.
class PushAnalyticsData : public vl::Component {
 public:
  std::string Key;
  bool IsIntOrFloat = true;  // true: int
  int IntValue = 0;
  float FloatValue = 0;
  void Push();
};

// A designer's analytics event, fired by a trigger (a first visit to a spot, a boat reached). The desktop
// has no analytics service to send it to, so it is only traced (--verbose shows "design event: NAME").
class SendDesignAnaliticsEvent : public ActionBase {
 public:
  std::string _eventName;
  void Fire() override;
};

// Thresholds of level progress, in percent (e.g. 25, 50, 100), passed at most one per call.
class LevelProgressGAEvents {
 public:
  struct EventContainer {
    float Progress = 0;  // percent, 0..100
    bool Invoked = false;
  };
  std::vector<EventContainer> _events;

  void OnProgressChanged(float value);  // value: level progress 0..1
  void Reset();
  int counter() const { return counter_; }

 private:
  int counter_ = 0;
};

}  // namespace game
