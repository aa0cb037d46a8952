#include "engine/time/timer_service.h"

#include <fmt/format.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace vl {
namespace {

constexpr double kTimeEpsilon = 1e-5;      // seconds; matches the tweens' notion of "reached"
constexpr double kMinimumInterval = 1e-3;  // a repeat faster than this would make one update loop for long

// Handles carry the serial of their service; a handle that outlives its scene's service finds nothing.
struct ServiceRegistry {
  std::vector<std::pair<std::uint32_t, TimerService*>> live;
  std::uint32_t nextSerial = 1;
};

ServiceRegistry& Registry() {
  static ServiceRegistry registry;
  return registry;
}

double SanitizeSeconds(float seconds, const char* what) {
  if (std::isfinite(seconds) && seconds >= 0.0f) return seconds;
  LogWarning(fmt::format("Timer: {} {} is not a valid time; using 0", what, seconds));
  return 0.0;
}

}  // namespace

TimerService::TimerService() {
  ServiceRegistry& reg = Registry();
  serial_ = reg.nextSerial++;
  if (reg.nextSerial == 0) reg.nextSerial = 1;
  reg.live.emplace_back(serial_, this);
  // Room for the delays pending at once in a busy moment: records waiting on the free list, and heaps and
  // lists that keep what they grow to, so a delay started in play allocates nothing but its callback's own.
  constexpr std::uint32_t kStartingTimers = 128;
  for (std::uint32_t i = 0; i < kStartingTimers; ++i) records_.emplace_back();
  free_.reserve(2 * kStartingTimers);
  for (std::uint32_t i = kStartingTimers; i-- > 0;) free_.push_back(i);  // the first timer takes record 0
  created_.reserve(kStartingTimers);
  scaled_.heap.reserve(kStartingTimers);
  unscaled_.heap.reserve(kStartingTimers);
}

TimerService::~TimerService() {
  auto& live = Registry().live;
  std::erase_if(live, [this](const auto& e) { return e.second == this; });
}

TimerService& TimerService::Of(Scene& scene) { return scene.GetOrAddSystem<TimerService>(); }

TimerService* TimerService::FromSerial(std::uint32_t serial) {
  if (serial == 0) return nullptr;
  for (const auto& [s, service] : Registry().live) {
    if (s == serial) return service;
  }
  return nullptr;
}

TimerService::Record* TimerService::Find(std::uint32_t index, std::uint32_t generation) {
  if (index >= records_.size()) return nullptr;
  Record& r = records_[index];
  return r.live && r.generation == generation ? &r : nullptr;
}

TimerHandle TimerService::Delay(float seconds, TimerCallback callback, TimerOptions options) {
  return Start(SanitizeSeconds(seconds, "delay"), 0.0, 1, std::move(callback), options);
}

TimerHandle TimerService::Repeat(float interval, int count, TimerCallback callback, TimerOptions options) {
  double step = SanitizeSeconds(interval, "interval");
  if (step < kMinimumInterval) {
    LogWarning(fmt::format("Timer: interval {} is shorter than 1 ms; using 1 ms", interval));
    step = kMinimumInterval;
  }
  if (count == 0) return TimerHandle();
  return Start(step, step, count < 0 ? -1 : count, std::move(callback), options);
}

namespace {

bool CanOwnTimers(const Component& owner) {
  if (owner.isActiveAndEnabled() && !owner.isBeingDestroyed() && !owner.isDestroyRequested()) return true;
  LogWarning(fmt::format("Timer: a component of '{}' that is not active and enabled gets no timer",
                         owner.gameObject().name()));
  return false;
}

}  // namespace

TimerHandle TimerService::Delay(Component& owner, float seconds, TimerCallback callback, bool unscaled) {
  if (!CanOwnTimers(owner)) return TimerHandle();
  return Delay(seconds, std::move(callback), TimerOptions{unscaled, owner.instanceId()});
}

TimerHandle TimerService::Repeat(Component& owner, float interval, int count, TimerCallback callback,
                                 bool unscaled) {
  if (!CanOwnTimers(owner)) return TimerHandle();
  return Repeat(interval, count, std::move(callback), TimerOptions{unscaled, owner.instanceId()});
}

TimerHandle TimerService::Start(double first, double interval, int count, TimerCallback callback,
                                TimerOptions options) {
  assert(callback && "a timer needs a callback");
  std::uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(records_.size());
    records_.emplace_back();
    if (free_.capacity() < records_.size()) free_.reserve(2 * records_.size());
  }
  Record& r = records_[index];
  r.live = true;
  r.unscaled = options.unscaled;
  r.remaining = count;
  r.interval = interval;
  r.owner = options.owner;
  r.callback = std::move(callback);
  ++activeCount_;
  if (r.owner != 0) ++ownedCount_;
  const Clock& clock = options.unscaled ? unscaled_ : scaled_;
  const Due due{clock.now + first, nextOrder_++, index, r.generation};
  if (advancing_) {
    created_.emplace_back(due, options.unscaled);  // a timer never fires in the update that made it
  } else {
    Schedule(due, options.unscaled);
  }
  return TimerHandle(serial_, index, r.generation);
}

// std heaps keep the largest on top: "later" puts the earliest due time (then the oldest timer) there.
bool TimerService::Later(const Due& a, const Due& b) {
  return a.time > b.time || (a.time == b.time && a.order > b.order);
}

void TimerService::Schedule(const Due& due, bool unscaled) {
  auto& heap = (unscaled ? unscaled_ : scaled_).heap;
  heap.push_back(due);
  std::push_heap(heap.begin(), heap.end(), Later);
}

void TimerService::Dispose(std::uint32_t index) {
  Record& r = records_[index];
  if (!r.live) return;
  r.live = false;
  if (++r.generation == 0) r.generation = 1;
  r.callback = nullptr;  // a running callback was moved out first, so this never destroys it mid-call
  --activeCount_;
  if (r.owner != 0) --ownedCount_;
  ++staleDue_;
  free_.push_back(index);
}

int TimerService::DisposeAll(TimerOwnerId owner) {
  // Called for every component that is disabled or destroyed: most of them own nothing.
  if (owner == 0 || ownedCount_ == 0) return 0;
  int n = 0;
  for (std::uint32_t i = 0; i < records_.size(); ++i) {
    if (records_[i].live && records_[i].owner == owner) {
      Dispose(i);
      ++n;
    }
  }
  return n;
}

int TimerService::DisposeAll(const Object& owner) { return DisposeAll(owner.instanceId()); }

void TimerService::DisposeEverything() {
  for (std::uint32_t i = 0; i < records_.size(); ++i) Dispose(i);
}

void TimerService::Advance(double deltaTime, double unscaledDeltaTime) {
  assert(!advancing_ && "TimerService::Advance called from a timer callback");
  if (advancing_) return;
  advancing_ = true;
  scaled_.now += std::isfinite(deltaTime) && deltaTime > 0.0 ? deltaTime : 0.0;
  unscaled_.now += std::isfinite(unscaledDeltaTime) && unscaledDeltaTime > 0.0 ? unscaledDeltaTime : 0.0;
  Fire(scaled_, false);
  Fire(unscaled_, true);
  advancing_ = false;
  for (const auto& [due, unscaled] : created_) Schedule(due, unscaled);
  created_.clear();
  // Disposed timers leave entries in the heaps; rebuild once they outnumber the live ones.
  if (staleDue_ > 64 && staleDue_ > activeCount_) {
    Compact(scaled_);
    Compact(unscaled_);
    staleDue_ = 0;
  }
}

void TimerService::Fire(Clock& clock, bool unscaled) {
  auto& heap = clock.heap;
  while (!heap.empty() && heap.front().time <= clock.now + kTimeEpsilon) {
    std::pop_heap(heap.begin(), heap.end(), Later);
    Due due = heap.back();
    heap.pop_back();
    Record* r = Find(due.index, due.generation);
    if (!r) {
      if (staleDue_ > 0) --staleDue_;
      continue;
    }
    const bool last = r->remaining == 1;
    if (r->remaining > 0) --r->remaining;
    // The callback runs from a local: it may dispose its own timer, or create timers that reuse this slot.
    TimerCallback callback = std::move(r->callback);
    if (last) {
      Dispose(due.index);
      --staleDue_;  // this entry is already out of the heap
    }
    callback();
    if (last) continue;
    r = Find(due.index, due.generation);
    if (!r) {  // disposed by its own callback, while its entry was out of the heap
      --staleDue_;
      continue;
    }
    if (!r->callback) r->callback = std::move(callback);
    due.time += r->interval;  // keeps the phase, so a long frame catches up interval by interval
    due.order = nextOrder_++;
    heap.push_back(due);
    std::push_heap(heap.begin(), heap.end(), Later);
  }
}

void TimerService::Compact(Clock& clock) {
  std::erase_if(clock.heap, [this](const Due& d) { return !Find(d.index, d.generation); });
  std::make_heap(clock.heap.begin(), clock.heap.end(), Later);
}

void TimerService::OnAfterUpdate(Scene& scene, const Time& time) {
  Advance(time.deltaTime, time.unscaledDeltaTime);
}

void TimerService::OnComponentDisabled(Component& component) { DisposeAll(component.instanceId()); }

void TimerService::OnComponentDestroyed(Component& component) { DisposeAll(component.instanceId()); }

void TimerHandle::Dispose() {
  TimerService* s = TimerService::FromSerial(service_);
  if (s && s->Find(index_, generation_)) s->Dispose(index_);
}

bool TimerHandle::IsActive() const {
  TimerService* s = TimerService::FromSerial(service_);
  return s && s->Find(index_, generation_);
}

int TimerHandle::remaining() const {
  TimerService* s = TimerService::FromSerial(service_);
  const auto* r = s ? s->Find(index_, generation_) : nullptr;
  return r ? r->remaining : 0;
}

}  // namespace vl
