/*
 * Adds the distance a body drives and designer-set amounts to the variable tracker, and marks
 * level-progress thresholds as they are passed. Distance builds up in fixed steps and leaves in
 * batches through a routine that OnEnable starts; both share value_, so each feed is an increment
 * and not a running total. The thresholds work apart from this, on one counter into their list.
 */
#include "game/services/analytics_trackers.h"

#include <glm/geometric.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/physics/rigidbody.h"
#include "game/services/variable_tracker.h"

namespace game {

void AnalyticsDistanceCoveredTracker::Awake() {
  rb_ = gameObject().GetComponent<vl::Rigidbody>();
  // The first fixed step measures from here; from the field's zero vector it would add the
  // object's distance to the origin.
  previewFramePosition_ = Position();
}

glm::vec3 AnalyticsDistanceCoveredTracker::Position() const {
  return rb_ ? rb_->position() : transform().position();
}

void AnalyticsDistanceCoveredTracker::FixedUpdate() {
  const glm::vec3 p = Position();
  value_ += glm::distance(p, previewFramePosition_);
  previewFramePosition_ = p;
}

void AnalyticsDistanceCoveredTracker::OnEnable() { StartRoutine(SendLoop()); }

vl::Routine AnalyticsDistanceCoveredTracker::SendLoop() {
  for (;;) {
    co_await vl::Seconds(SendDelay);
    VariableTracker::AddValue(Key, std::max(value_, 0.0f));
    value_ = 0;
  }
}

void PushAnalyticsData::Push() {
  if (IsIntOrFloat)
    VariableTracker::AddValue(Key, IntValue);
  else
    VariableTracker::AddValue(Key, FloatValue);
}

void LevelProgressGAEvents::OnProgressChanged(float value) {
  if (counter_ >= static_cast<int>(_events.size())) return;
  // Only the threshold at counter_ is tested, so the list must ascend. With 25, 50, 100 and value
  // 0.6, the first call marks 25 (0.6 >= 0.25), the second 50, a third nothing.
  EventContainer& next = _events[static_cast<size_t>(counter_)];
  if (value >= next.Progress / 100.0f && !next.Invoked) {
    next.Invoked = true;
    ++counter_;
  }
}

void LevelProgressGAEvents::Reset() {
  counter_ = 0;
  for (EventContainer& e : _events) e.Invoked = false;
}

void SendDesignAnaliticsEvent::Fire() { vl::LogDebug("design event: " + _eventName); }

VL_REGISTER(AnalyticsTrackers) {
  vl::ComponentClass<SendDesignAnaliticsEvent>("SendDesignAnaliticsEvent")
      .Base<ActionBase>()
      .Field("_eventName", &SendDesignAnaliticsEvent::_eventName);
  vl::ComponentClass<AnalyticsDistanceCoveredTracker>("AnalyticsDistanceCoveredTracker")
      .Field("Key", &AnalyticsDistanceCoveredTracker::Key)
      .Field("SendDelay", &AnalyticsDistanceCoveredTracker::SendDelay);
  vl::ComponentClass<PushAnalyticsData>("PushAnalyticsData")
      .Field("Key", &PushAnalyticsData::Key)
      .Field("IsIntOrFloat", &PushAnalyticsData::IsIntOrFloat)
      .Field("IntValue", &PushAnalyticsData::IntValue)
      .Field("FloatValue", &PushAnalyticsData::FloatValue);
}

}  // namespace game
