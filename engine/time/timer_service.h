#pragma once
// Timers: callbacks after a delay, or repeated at an interval, on game (scaled) or real (unscaled) time.
// The service is a scene system: it advances after Update, with the normal tweens, and drops the timers of
// a component as soon as that component is disabled or destroyed.
//
// Timing: a timer of d seconds created at time t fires in the first update that reaches t + d (within
// 10 microseconds, so a 1 s delay at 0.02 s frames fires on frame 50). A timer never fires in the update that
// creates it, even with a delay of 0. A repeating timer fires once per interval passed, so a long frame
// catches up; its interval is at least 1 ms. Timers due in the same update fire in time order (game-time
// timers before real-time ones); ties in creation order.
// Main thread only.
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "engine/core/scene_system.h"

namespace vl {

class Object;
class Scene;
class TimerService;

using TimerOwnerId = std::uint64_t;  // an Object's instance id; 0 is "no owner"
using TimerCallback = std::function<void()>;

// A disposable timer. Handles go stale when the timer fires for the last time or is disposed; every call on
// a stale handle, or on one whose service is gone, is a quiet no-op.
class TimerHandle {
 public:
  TimerHandle() = default;
  void Dispose();         // cancels the timer; also safe from inside its own callback
  bool IsActive() const;  // will fire again
  int remaining() const;  // fires left: -1 for a timer that repeats until disposed, 0 once stale

 private:
  friend class TimerService;
  TimerHandle(std::uint32_t service, std::uint32_t index, std::uint32_t generation)
      : service_(service), index_(index), generation_(generation) {}
  std::uint32_t service_ = 0;
  std::uint32_t index_ = 0;
  std::uint32_t generation_ = 0;
};

struct TimerOptions {
  bool unscaled = false;   // real time: runs while the time scale is 0
  TimerOwnerId owner = 0;  // DisposeAll(owner) cancels it
};

class TimerService final : public SceneSystem {
 public:
  TimerService();
  ~TimerService() override;  // drops every timer without calling it

  // The scene's timers; the system is added to the scene on first use.
  static TimerService& Of(Scene& scene);

  // Calls `callback` once after `seconds`.
  TimerHandle Delay(float seconds, TimerCallback callback, TimerOptions options = {});
  // Calls `callback` every `interval` seconds, `count` times (-1: until disposed).
  TimerHandle Repeat(float interval, int count, TimerCallback callback, TimerOptions options = {});
  // Owned by a component: cancelled when the component is disabled or destroyed. A component that is not
  // active and enabled gets no timer (a null handle and a warning), as it could never be cancelled.
  TimerHandle Delay(Component& owner, float seconds, TimerCallback callback, bool unscaled = false);
  TimerHandle Repeat(Component& owner, float interval, int count, TimerCallback callback,
                     bool unscaled = false);

  int DisposeAll(TimerOwnerId owner);  // returns the number cancelled
  int DisposeAll(const Object& owner);
  void DisposeEverything();
  int activeCount() const { return activeCount_; }

  // Advances both clocks and fires what is due: game seconds and real seconds of this frame.
  void Advance(double deltaTime, double unscaledDeltaTime);

  void OnAfterUpdate(Scene& scene, const Time& time) override;
  void OnComponentDisabled(Component& component) override;
  void OnComponentDestroyed(Component& component) override;

 private:
  friend class TimerHandle;
  struct Record {
    std::uint32_t generation = 1;
    bool live = false;
    bool unscaled = false;
    int remaining = 0;  // -1: forever
    double interval = 0.0;
    TimerOwnerId owner = 0;
    TimerCallback callback;
  };
  struct Due {
    double time;
    std::uint64_t order;  // creation order breaks ties
    std::uint32_t index;
    std::uint32_t generation;
  };
  struct Clock {
    double now = 0.0;
    std::vector<Due> heap;  // min-heap by (time, order)
  };

  static TimerService* FromSerial(std::uint32_t serial);
  static bool Later(const Due& a, const Due& b);
  Record* Find(std::uint32_t index, std::uint32_t generation);
  TimerHandle Start(double first, double interval, int count, TimerCallback callback, TimerOptions options);
  void Schedule(const Due& due, bool unscaled);
  void Dispose(std::uint32_t index);
  void Fire(Clock& clock, bool unscaled);
  void Compact(Clock& clock);

  std::uint32_t serial_;
  std::deque<Record> records_;  // a deque: records keep their address when it grows during a callback
  std::vector<std::uint32_t> free_;
  Clock scaled_, unscaled_;
  std::vector<std::pair<Due, bool>> created_;  // made during Advance; scheduled once it is over
  std::uint64_t nextOrder_ = 0;
  int activeCount_ = 0;
  int ownedCount_ = 0;  // live timers with an owner
  int staleDue_ = 0;    // heap entries of disposed timers, dropped when they reach the top or at compaction
  bool advancing_ = false;
};

}  // namespace vl
