#pragma once
// The tutorial's persistent state: "tutorial.State" is 0 until the tutorial is completed, then 1. The guided
// tutorial itself (checkpoints, markers, the cleaning task) builds on this.
namespace game {

struct Tutorial {
  static constexpr const char* kPrefsKey = "tutorial.State";
  static int State();
  static void SetState(int state);
  static bool Completed() { return State() == 1; }
  static void SetCompleted(bool completed) { SetState(completed ? 1 : 0); }
};

}  // namespace game
