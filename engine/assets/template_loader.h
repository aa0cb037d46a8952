#pragma once
// The asynchronous template loader: LoadAsync returns a handle at once; the file (and every template it
// instances) is read and decoded away from the frame, and the result is delivered on the main thread by
// Poll in a later frame than the request, so a handle's status changes only there. A routine waits with
//
//   vl::TemplateHandle handle = loader.LoadAsync(level.TemplateReference);
//   co_await vl::Until([&handle] { return !handle.inProgress(); });
//   if (handle.succeeded()) vl::Instantiate(*handle.result(), scene(), root);
//
// Capture the handle by reference: GCC 12 miscounts a shared_ptr captured by value in a lambda made inside
// a co_await expression, and frees the load's state under the routine.
//
// Threaded loaders decode on one worker thread; deterministic ones (headless runs, tests) do the work
// inside the first Poll of a later frame, so a run does the same thing in the same frame every time.
// The worker touches neither the scene nor anything else of the main thread: only files and the cache.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/template.h"
#include "engine/core/scene_system.h"
#include "engine/core/template_ref.h"
#include "engine/time/time.h"

namespace vl {

class TemplateCache;

enum class LoadStatus { InProgress, Succeeded, Failed };

// The shared state of one load (internal: read it through TemplateHandle).
struct TemplateLoadState {
  TemplateRef ref;
  LoadStatus status = LoadStatus::InProgress;
  std::string error;
  std::shared_ptr<const Template> result;
  uint64_t id = 0;
  int64_t requestFrame = 0;
  bool released = false;
  // Finished but not yet delivered (it waits for a frame after the request's).
  bool finished = false;
  std::shared_ptr<const Template> finishedResult;
  std::string finishedError;
};

// A copyable view of one load. A default handle is invalid: it reads as failed and releasing it is ignored.
class TemplateHandle {
 public:
  TemplateHandle() = default;

  bool valid() const { return state_ != nullptr; }
  LoadStatus status() const { return state_ ? state_->status : LoadStatus::Failed; }
  bool inProgress() const { return status() == LoadStatus::InProgress; }
  bool succeeded() const { return status() == LoadStatus::Succeeded; }
  bool failed() const { return status() == LoadStatus::Failed; }
  // Why the load failed: "file: path: problem" (a missing file names it); "" unless failed.
  const std::string& error() const;
  // The loaded template once succeeded; nullptr before, on failure and after Release.
  const Template* result() const { return state_ ? state_->result.get() : nullptr; }
  std::shared_ptr<const Template> shared() const { return state_ ? state_->result : nullptr; }
  const TemplateRef& ref() const;
  bool released() const { return state_ && state_->released; }

  friend bool operator==(const TemplateHandle& a, const TemplateHandle& b) { return a.state_ == b.state_; }

 private:
  friend class TemplateLoader;
  explicit TemplateHandle(std::shared_ptr<TemplateLoadState> state) : state_(std::move(state)) {}
  std::shared_ptr<TemplateLoadState> state_;
};

class TemplateLoader {
 public:
  struct Options {
    bool threaded = true;  // false: deterministic, the work is done inside Poll
  };

  // `time` gives the frame number (Engine::time()): results wait for a frame after their request's.
  TemplateLoader(TemplateCache& cache, const Time& time, Options options);
  TemplateLoader(TemplateCache& cache, const Time& time) : TemplateLoader(cache, time, Options{}) {}
  ~TemplateLoader();  // stops the worker; loads still in progress are abandoned
  TemplateLoader(const TemplateLoader&) = delete;
  TemplateLoader& operator=(const TemplateLoader&) = delete;

  // Starts loading; the handle is in progress until a Poll of a later frame.
  TemplateHandle LoadAsync(const TemplateRef& ref);
  // Drops the handle's hold on the template and resets the handle. A load still in progress is abandoned
  // and every copy of the handle reads as failed. Releasing an invalid or released handle is ignored.
  void Release(TemplateHandle& handle);
  // Delivers finished loads (main thread, once a frame). Allocates nothing while no load is pending.
  void Poll();

  size_t pendingCount() const { return pending_.size(); }
  bool threaded() const { return options_.threaded; }

 private:
  struct Job {
    uint64_t id;
    std::string path;
  };
  struct Done {
    uint64_t id;
    std::shared_ptr<const Template> result;
    std::string error;
  };
  void StartWorker();
  void WorkerLoop();
  Done Run(const Job& job);

  TemplateCache& cache_;
  const Time& time_;
  Options options_;
  uint64_t nextId_ = 1;
  std::vector<std::shared_ptr<TemplateLoadState>> pending_;  // main thread, in request order

  // Shared with the worker.
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  std::vector<Done> done_;
  std::vector<Done> doneScratch_;  // main thread: swapped with done_ so Poll keeps its buffers warm
  bool stop_ = false;
  std::thread worker_;
};

// Calls a loader's Poll after Update every frame; add it to each scene that waits for templates.
class TemplateLoaderPump final : public SceneSystem {
 public:
  explicit TemplateLoaderPump(TemplateLoader& loader) : loader_(loader) {}
  int order() const override { return -1000; }  // before tweens and the rest of the after-update work
  void OnAfterUpdate(Scene&, const Time&) override { loader_.Poll(); }

 private:
  TemplateLoader& loader_;
};

}  // namespace vl
