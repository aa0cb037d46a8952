#pragma once
// The built-in player of --autoplay: it answers the screens the way a person would (accepts the terms,
// taps through the tutorial popup, presses Play, goes on from the result popups) and leaves the driving to
// the level's own autoplay drivers, which steer through the same scripted input.
//
// It never waits in silence: after kIdleWarningSeconds of game time in which nothing was pressed and the
// stick stayed at rest, it logs one warning saying what it waits for (the gate closed, the tutorial's task
// not done, no sand in reach...), and one more only after it has acted again.
#include <string>

#include "engine/input/scripted_input.h"

namespace vl {
class Engine;
class Input;
}  // namespace vl

namespace game {

class Popup;

class AutoplayPlayer {
 public:
  static constexpr double kIdleWarningSeconds = 20.0;

  AutoplayPlayer(vl::Engine& engine, vl::Input& input);
  ~AutoplayPlayer();

  static AutoplayPlayer* Instance();  // the running player, if --autoplay
  vl::ScriptedInput& script() { return script_; }

  void Tick();  // once per frame, after the frame

  bool acceptedTerms() const { return acceptedTerms_; }
  int gamesStarted() const { return gamesStarted_; }
  const std::string& lastAction() const { return lastAction_; }
  int idleWarnings() const { return idleWarnings_; }
  // What the player is waiting for now, in a few words for the log.
  std::string WaitingFor() const;

 private:
  void Note(const char* action);
  void WatchIdle();
  bool PassPopup(Popup* top);  // the popups with their own way on; false for the others
  vl::Engine& engine_;
  vl::Input& input_;
  vl::ScriptedInput script_;
  bool acceptedTerms_ = false;
  int gamesStarted_ = 0;
  int framesSinceAction_ = 0;
  int loadRetries_ = 0;
  int playedBuild_ = -1;  // the level build a game was last started on
  std::string lastAction_;
  double idleSeconds_ = 0.0;  // game time without a press or a steer
  bool idleWarned_ = false;
  int idleWarnings_ = 0;
};

}  // namespace game
