/*
 * Runs coroutines piecewise across frames. Start takes over the coroutine frame, runs its first
 * segment and leaves an entry in entries_; the two passes then resume each entry whose wait is
 * over. Awaited routines share the entry of the one that started them, and its leaf names the
 * innermost frame, which is where Resume continues. Cancelling destroys the root frame, but
 * entries are erased only while passDepth_ is 0, because passes and Resume still refer to them.
 */
#include "engine/time/routine.h"

#include <algorithm>

#include "engine/core/data_node.h"
#include "engine/core/fatal_error.h"
#include "engine/core/log.h"
#include "engine/time/time.h"

namespace vl {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  promise_type& p = h.promise();
  if (p.continuation) {
    // The parent continues at once within the same Resume call, so leaf must name it before its
    // next wait. If A awaits B and B awaits C, leaf goes A, B, C, then back to B and A.
    p.entry->leaf = p.continuation;
    return p.continuation;
  }
  if (p.entry) p.entry->done = true;
  return std::noop_coroutine();
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (handle_) handle_.destroy();
    handle_ = o.handle_;
    o.handle_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) {
  promise_type& child = handle_.promise();
  child.entry = parent.promise().entry;
  child.continuation = parent;
  child.entry->leaf = handle_;
  return handle_;
}

void Routine::await_resume() {
  // A child's failure surfaces in the parent at its co_await, where it can be caught; Resume looks
  // only at the root's exception.
  if (handle_ && handle_.promise().exception) std::rethrow_exception(handle_.promise().exception);
}

void RoutineAwaiter::await_suspend(Routine::Handle h) {
  RoutineEntry* e = h.promise().entry;
  const Time& t = e->scheduler->time();
  e->wait = kind;
  e->waitFrame = t.frameCount;
  switch (kind) {
    case RoutineWait::Seconds:
      // With time at 2.0 and a wait of 0.5, the deadline is 2.5, and the first frame pass with
      // time at or past it resumes the routine.
      e->deadline = t.time + seconds;
      break;
    case RoutineWait::SecondsRealtime:
      e->deadline = t.unscaledTime + seconds;
      break;
    case RoutineWait::Until:
      e->until = std::move(predicate);
      break;
    default:
      break;
  }
}

RoutineScheduler::~RoutineScheduler() { StopAll(); }

RoutineId RoutineScheduler::Start(const Component* owner, Routine routine) {
  // Without the release, the parameter's destructor would destroy the frame that the entry now
  // refers to.
  Routine::Handle h = routine.Release();
  if (!h) return 0;
  auto entry = std::make_unique<RoutineEntry>();
  entry->id = nextId_++;
  entry->owner = owner;
  entry->scheduler = this;
  entry->root = h;
  entry->leaf = h;
  h.promise().entry = entry.get();
  RoutineEntry& e = *entry;
  entries_.push_back(std::move(entry));
  Resume(e);
  // Copied first, since Compact may free the entry.
  const RoutineId id = e.id;
  if (passDepth_ == 0) Compact();
  return IsRunning(id) ? id : 0;
}

void RoutineScheduler::Resume(RoutineEntry& e) {
  e.wait = RoutineWait::None;
  e.until = nullptr;
  e.running = true;
  ++passDepth_;
  e.leaf.resume();
  --passDepth_;
  e.running = false;
  if (e.done) {
    // The root frame still exists here even if the routine was stopped from within, because Cancel
    // leaves running entries alone.
    auto& promise = Routine::Handle::from_address(e.root.address()).promise();
    if (promise.exception) {
      // This copy keeps the exception alive after Cancel destroys the promise.
      std::exception_ptr failure = promise.exception;
      try {
        std::rethrow_exception(failure);
      } catch (const FatalError&) {
        // Broken data found by a routine (a configuration read while a level loads) stops the run as it
        // would anywhere else, instead of leaving a game that never starts.
        Cancel(e);
        std::rethrow_exception(failure);
      } catch (const DataError&) {
        Cancel(e);
        std::rethrow_exception(failure);
      } catch (const std::exception& ex) {
        LogError(std::string("routine failed: ") + ex.what());
      } catch (...) {
        LogError("routine failed");
      }
    }
  }
  // Finished routines also end up cancelled, the one flag that IsRunning and activeCount test.
  if (e.done || e.cancelled) Cancel(e);
}

void RoutineScheduler::Cancel(RoutineEntry& e) {
  e.cancelled = true;
  if (e.running || !e.root) return;  // destroyed once it suspends
  std::coroutine_handle<> root = e.root;
  // Cleared before destroy, so a local's destructor that stops this routine again finds no root
  // and returns.
  e.root = {};
  e.leaf = {};
  e.until = nullptr;
  root.destroy();
}

void RoutineScheduler::Stop(RoutineId id) {
  for (auto& e : entries_)
    if (e->id == id && !e->cancelled) Cancel(*e);
  if (passDepth_ == 0) Compact();
}

void RoutineScheduler::StopAllOwnedBy(const Component* owner) {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i]->owner == owner && !entries_[i]->cancelled) Cancel(*entries_[i]);
  if (passDepth_ == 0) Compact();
}

void RoutineScheduler::StopAll() {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (!entries_[i]->cancelled) Cancel(*entries_[i]);
  if (passDepth_ == 0) Compact();
}

void RoutineScheduler::RunFramePass() {
  ++passDepth_;
  const size_t n = entries_.size();  // routines started during the pass wait for the next one
  for (size_t i = 0; i < n; ++i) {
    RoutineEntry& e = *entries_[i];
    if (e.cancelled || e.running) continue;
    bool ready = false;
    switch (e.wait) {
      case RoutineWait::NextFrame:
        // A wait begun in frame 7 fails 7 > 7 in that frame's pass and resumes in frame 8.
        ready = time_.frameCount > e.waitFrame;
        break;
      case RoutineWait::Seconds:
        ready = time_.time >= e.deadline;
        break;
      case RoutineWait::SecondsRealtime:
        ready = time_.unscaledTime >= e.deadline;
        break;
      case RoutineWait::Until:
        ready = !e.until || e.until();
        break;
      default:
        break;
    }
    if (ready && !e.cancelled) Resume(e);
  }
  --passDepth_;
  if (passDepth_ == 0) Compact();
}

void RoutineScheduler::RunEndOfFramePass() {
  ++passDepth_;
  const size_t n = entries_.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineEntry& e = *entries_[i];
    if (!e.cancelled && !e.running && e.wait == RoutineWait::EndOfFrame) Resume(e);
  }
  --passDepth_;
  if (passDepth_ == 0) Compact();
}

void RoutineScheduler::Compact() {
  for (auto& e : entries_)
    if (e->cancelled && e->root && !e->running) Cancel(*e);
  std::erase_if(entries_, [](const auto& e) { return e->cancelled && !e->root; });
}

size_t RoutineScheduler::activeCount() const {
  return static_cast<size_t>(
      std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->cancelled; }));
}

bool RoutineScheduler::IsRunning(RoutineId id) const {
  for (const auto& e : entries_)
    if (e->id == id) return !e->cancelled;
  return false;
}

}  // namespace vl
