#pragma once
// Timer: the countdown the digging, vehicle and flow components share. An initial time and a current time,
// in seconds; Update subtracts the step while the current time is above 0, so a countdown that has run out
// stays finished (at or below 0) until it is reloaded.
//
//   Timer slowdown(0.5f);      // starts full: 0.5 s to go
//   slowdown.Update(dt);       // once per frame (or per fixed step) with that step
//   if (slowdown.IsFinish()) slowdown.Reload();
namespace game {

class Timer {
 public:
  Timer() = default;
  explicit Timer(float initTime) : initTime(initTime), currentTime(initTime) {}

  float initTime = 0.0f;     // seconds a reload restores
  float currentTime = 0.0f;  // seconds left; at or below 0 the countdown has finished

  void Update(float deltaTime) {
    if (currentTime > 0.0f) currentTime -= deltaTime;
  }
  bool IsFinish() const { return currentTime <= 0.0f; }
  void Reload() { currentTime = initTime; }
  void Reset() { currentTime = 0.0f; }  // finished at once
};

}  // namespace game
