#pragma once
// UiEvent: a list of callbacks raised by a UI element (a button's onClick). Editor-wired actions and code
// listeners alike are added here.
//
// Invoke runs the listeners in the order they were added. A listener may add or remove listeners (itself
// included) while the list is being invoked: removed ones that have not run yet are skipped, added ones
// first run at the next Invoke.
//
// The first kInlineListeners listeners live inside the event itself (a button rarely has more), so that a
// listener added in play, by a panel woken when it first opens, allocates nothing when its callable fits
// std::function's own buffer (a lambda capturing `this`).
#include <array>
#include <cstddef>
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

  static constexpr size_t kInlineListeners = 2;

 private:
  struct Listener {
    ListenerId id = 0;  // 0 once removed (waiting to be compacted)
    Callback callback;
  };
  Listener& At(size_t index) { return index < inlineCount_ ? inline_[index] : *more_[index - inlineCount_]; }
  void Compact();  // drops removed listeners; only outside Invoke

  // Added in order: the inline slots first, then the rest behind pointers, so that a callback that adds
  // listeners never moves the one that is running (inline slots move only in Compact, outside Invoke).
  std::array<Listener, kInlineListeners> inline_;
  size_t inlineCount_ = 0;
  std::vector<std::unique_ptr<Listener>> more_;
  ListenerId nextId_ = 1;
  int invoking_ = 0;
  bool hasRemoved_ = false;
};

}  // namespace vl
