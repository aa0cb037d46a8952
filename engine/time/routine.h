#pragma once
// Routines: C++20 coroutines that continue over several frames, owned by a component.
//
//   vl::Routine Blink(Light& light) {
//     for (int i = 0; i < 3; ++i) { light.on = !light.on; co_await vl::Seconds(0.5); }
//   }
//   component.StartRoutine(Blink(light));
//
// A routine runs its first segment inside StartRoutine and then resumes after Update of the frame its wait
// ends in (EndOfFrame waits resume after rendering). It may co_await another Routine, which then runs as its
// part. Disabling or destroying the owner cancels it: the coroutine frame is destroyed, locals and all.
//
// GCC 12 may destroy the temporaries of a co_await expression twice. Keep co_await operands free of objects
// that own something: bind an Until whose predicate captures by value to a local first, and capture
// locals by reference (they live in the coroutine frame):
//   auto ready = vl::Until([&handle] { return !handle.inProgress(); });
//   co_await ready;
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace vl {

struct Time;
class Component;
class RoutineScheduler;

using RoutineId = uint64_t;

enum class RoutineWait : uint8_t { None, NextFrame, EndOfFrame, Seconds, SecondsRealtime, Until };

// Scheduler bookkeeping of one started routine (internal).
struct RoutineEntry {
  RoutineId id = 0;
  const Component* owner = nullptr;
  RoutineScheduler* scheduler = nullptr;
  std::coroutine_handle<> root;
  std::coroutine_handle<> leaf;  // the innermost routine awaited, the one to resume
  RoutineWait wait = RoutineWait::None;
  double deadline = 0.0;
  int64_t waitFrame = 0;
  std::function<bool()> until;
  bool running = false;
  bool cancelled = false;
  bool done = false;
};

class [[nodiscard]] Routine {
 public:
  struct promise_type {
    RoutineEntry* entry = nullptr;
    std::coroutine_handle<> continuation;
    std::exception_ptr exception;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { exception = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  ~Routine();

  // Awaiting a routine from another one runs it to its end as part of the caller.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  std::coroutine_handle<> await_suspend(Handle parent);
  void await_resume();

  Handle Release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

 private:
  Handle handle_;
};

// What a routine can wait for.
struct RoutineAwaiter {
  RoutineWait kind;
  double seconds = 0.0;
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

inline RoutineAwaiter NextFrame() { return {RoutineWait::NextFrame, 0.0, {}}; }
inline RoutineAwaiter EndOfFrame() { return {RoutineWait::EndOfFrame, 0.0, {}}; }
inline RoutineAwaiter Seconds(double gameSeconds) { return {RoutineWait::Seconds, gameSeconds, {}}; }
inline RoutineAwaiter SecondsRealtime(double seconds) { return {RoutineWait::SecondsRealtime, seconds, {}}; }
// Checked after Update of every frame, from the frame it starts waiting in.
inline RoutineAwaiter Until(std::function<bool()> predicate) {
  return {RoutineWait::Until, 0.0, std::move(predicate)};
}

class RoutineScheduler {
 public:
  explicit RoutineScheduler(const Time& time) : time_(time) {}
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Runs the first segment now. Returns 0 when the routine already finished in it.
  RoutineId Start(const Component* owner, Routine routine);
  void Stop(RoutineId id);
  void StopAllOwnedBy(const Component* owner);
  void StopAll();

  void RunFramePass();       // after Update: next-frame, seconds and condition waits that are over
  void RunEndOfFramePass();  // after rendering: end-of-frame waits
  size_t activeCount() const;
  bool IsRunning(RoutineId id) const;
  const Time& time() const { return time_; }

 private:
  void Resume(RoutineEntry& e);
  void Cancel(RoutineEntry& e);
  void Compact();

  const Time& time_;
  std::vector<std::unique_ptr<RoutineEntry>> entries_;
  RoutineId nextId_ = 1;
  int passDepth_ = 0;
};

}  // namespace vl
