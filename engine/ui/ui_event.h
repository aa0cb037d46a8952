#pragma once
// UiEvent: a list of callbacks raised by a UI element (a button's onClick). Editor-wired actions and code
// listeners alike are added here.
//
// Invoke runs the listeners in the order they were added. A listener may add or remove listeners (itself
// included) while the list is being invoked: removed ones that have not run yet are skipped, added ones
// first run at the next Invoke.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace vl {

class UiEvent {
 public:
  using Callback = std::function<void()>;
  using ListenerId = uint32_t;  // 0 is never a listener

  UiEvent() = default;
  UiEvent(const UiEvent&) = delete;
  UiEvent& operator=(const UiEvent&) = delete;

  ListenerId AddListener(Callback callback);
  void RemoveListener(ListenerId id);  // an unknown or removed id is ignored
  void RemoveAllListeners();
  void Invoke();
  size_t listenerCount() const;

 private:
  struct Listener {
    ListenerId id = 0;  // 0 once removed (waiting to be compacted)
    Callback callback;
  };
  // Listeners sit behind pointers so a callback that adds listeners does not move the one that is running.
  std::vector<std::unique_ptr<Listener>> listeners_;
  ListenerId nextId_ = 1;
  int invoking_ = 0;
  bool hasRemoved_ = false;
};

}  // namespace vl
