#pragma once
// The tutorial's persistent state, kept in the preferences store: "tutorial.State" is 0 until the tutorial is
// completed, then 1. The guided tutorial (game/meta) writes it; the vehicle's clear progress and the zone
// panels read it from below.
namespace game {

struct TutorialState {
  static constexpr const char* kPrefsKey = "tutorial.State";
  static int Get();
  static void Set(int state);
  static bool Completed() { return Get() == 1; }
};

}  // namespace game
