#pragma once
// MetaAutoplay: the built-in player's visits to the meta screens while a game is under way, each started
// from the HUD as a person would:
//   quests       a quest is done: press the quests button, claim every finished row one by one, close;
//   collections  the museum has a complete, unclaimed collection: open the museum view, slide to it, claim
//                it, go back.
// One visit at a time, none while another popup is up; a visit that does not finish within visitTimeout
// seconds is ended (the popup closed, the view left).
#include "engine/core/ref.h"

namespace vl {
class Engine;
}

namespace game {

class MetaAutoplay {
 public:
  enum class Visit { None, Quests, Museum };

  explicit MetaAutoplay(vl::Engine& engine) : engine_(engine) {}
  void Tick();  // once per frame, after the frame

  float stepSeconds = 0.5f;    // seconds between presses
  float visitTimeout = 12.0f;  // seconds
  float visitCooldown = 120.0f; // seconds of play between two visits: the quests popup holds the world

  Visit visit() const { return visit_; }
  int questVisits() const { return questVisits_; }
  int museumVisits() const { return museumVisits_; }

 private:
  void TickQuests();
  void TickMuseum();
  void End();
  vl::Engine& engine_;
  Visit visit_ = Visit::None;
  float wait_ = 0.0f;
  float inVisit_ = 0.0f;
  float sinceVisit_ = 0.0f;
  int museumStep_ = 0;
  int questVisits_ = 0;
  int museumVisits_ = 0;
};

}  // namespace game
