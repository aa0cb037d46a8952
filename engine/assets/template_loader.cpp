/*
 * Runs template loads on one worker thread, or inside Poll, and publishes the results on the
 * thread that polls. LoadAsync adds a state to pending_ and, for a path not yet cached, a job to
 * jobs_; the worker turns jobs into entries of done_, which Poll matches back to their states by
 * id. The mutex covers jobs_, done_ and stop_, while the states and pending_ are left to the main
 * thread. Outcomes wait in the finished fields until Poll may move them to the visible ones.
 */
#include "engine/assets/template_loader.h"

#include <algorithm>

#include "engine/assets/template_cache.h"

namespace vl {
namespace {
// The accessors below return references, so an invalid handle needs objects that outlive the call.
const std::string kEmpty;
const TemplateRef kNoRef;
}  // namespace

const std::string& TemplateHandle::error() const { return state_ ? state_->error : kEmpty; }
const TemplateRef& TemplateHandle::ref() const { return state_ ? state_->ref : kNoRef; }

TemplateLoader::TemplateLoader(TemplateCache& cache, const Time& time, Options options)
    : cache_(cache), time_(time), options_(options) {}

TemplateLoader::~TemplateLoader() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock, so the worker cannot test its condition, miss the change and then sleep
    // through the notify.
    stop_ = true;
    jobs_.clear();
  }
  wake_.notify_all();
  // A load already running is finished first, so this can block for as long as one load takes.
  if (worker_.joinable()) worker_.join();
}

TemplateHandle TemplateLoader::LoadAsync(const TemplateRef& ref) {
  auto state = std::make_shared<TemplateLoadState>();
  state->ref = ref;
  state->id = nextId_++;
  state->requestFrame = time_.frameCount;
  pending_.push_back(state);
  if (ref.empty()) {
    state->finished = true;
    state->finishedError = "empty template reference";
  } else if (auto cached = cache_.Find(ref.path)) {
    state->finished = true;
    state->finishedResult = std::move(cached);
  } else if (options_.threaded) {
    StartWorker();
    {
      std::lock_guard lock(mutex_);
      jobs_.push_back({state->id, ref.path});
    }
    wake_.notify_one();
  }
  return TemplateHandle(std::move(state));
}

void TemplateLoader::Release(TemplateHandle& handle) {
  // Empties only the caller's handle. Other copies share the state, which is why its fields are
  // changed below.
  std::shared_ptr<TemplateLoadState> state = std::move(handle.state_);
  if (!state || state->released) return;
  state->released = true;
  state->result.reset();
  state->finishedResult.reset();
  if (state->status != LoadStatus::InProgress) return;
  state->status = LoadStatus::Failed;
  state->error = "released before it finished loading";
  std::erase(pending_, state);
  std::lock_guard lock(mutex_);
  std::erase_if(jobs_, [&](const Job& j) { return j.id == state->id; });
}

void TemplateLoader::Poll() {
  if (pending_.empty()) return;
  if (options_.threaded) {
    {
      // Swapping keeps the lock short: the worker can add new results while these are matched.
      std::lock_guard lock(mutex_);
      doneScratch_.swap(done_);
    }
    for (Done& d : doneScratch_) {
      auto it = std::find_if(pending_.begin(), pending_.end(), [&](const auto& s) { return s->id == d.id; });
      if (it == pending_.end()) continue;  // released meanwhile
      (*it)->finished = true;
      (*it)->finishedResult = std::move(d.result);
      (*it)->finishedError = std::move(d.error);
    }
    doneScratch_.clear();
  }
  for (const auto& state : pending_) {
    // Cached and empty references wait too: a request in frame 10 is delivered by the first Poll
    // in frame 11 or later.
    if (state->requestFrame >= time_.frameCount) continue;  // asked for in this frame: deliver in a later one
    if (!state->finished && !options_.threaded) {
      Done d = Run({state->id, state->ref.path});
      state->finished = true;
      state->finishedResult = std::move(d.result);
      state->finishedError = std::move(d.error);
    }
    if (!state->finished) continue;
    state->result = std::move(state->finishedResult);
    state->error = std::move(state->finishedError);
    state->status = state->result ? LoadStatus::Succeeded : LoadStatus::Failed;
  }
  // Erased after the loop, since removing entries inside it would invalidate the iteration.
  std::erase_if(pending_, [](const auto& s) { return s->status != LoadStatus::InProgress; });
}

TemplateLoader::Done TemplateLoader::Run(const Job& job) {
  Done d{job.id, nullptr, {}};
  try {
    d.result = cache_.Load(job.path);
  } catch (const DataError& e) {
    d.error = e.what();
  } catch (const std::exception& e) {
    // Not bad data but still no template (out of memory, say): the load fails rather than the thread.
    d.error = job.path + ": " + e.what();
  }
  return d;
}

void TemplateLoader::StartWorker() {
  if (!worker_.joinable()) worker_ = std::thread([this] { WorkerLoop(); });
}

void TemplateLoader::WorkerLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    // The condition also covers spurious wake-ups and jobs queued while the worker was busy
    // loading.
    wake_.wait(lock, [&] { return stop_ || !jobs_.empty(); });
    if (stop_) return;
    const Job job = std::move(jobs_.front());
    jobs_.pop_front();
    // Unlocked during the load, so LoadAsync, Release and Poll do not wait for file reading.
    lock.unlock();
    Done d = Run(job);
    lock.lock();
    done_.push_back(std::move(d));
  }
}

}  // namespace vl
