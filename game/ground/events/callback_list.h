#pragma once
// CallbackList: the registrations of one event name, in registration order, and the walk that calls them.
//
// Dispatch rules:
//   - The walk goes over the live list by position and reads the length before every step, so a callback
//     registered during a dispatch is appended and runs in that same dispatch, after the earlier ones.
//   - Nothing is copied and nothing is allocated by a dispatch.
//   - A removal during a dispatch does not shift the list: it leaves an empty entry that every running walk
//     passes over, so no other listener is skipped and the removed one does not run again. Empty entries are
//     compacted when the outermost dispatch of this list ends (nested dispatches of the same list share the
//     positions). The entry keeps its callback until then, so a lambda that removes itself stays alive
//     while it runs.
//   - A callback that throws ends the dispatch; the exception propagates and the list is left consistent
//     (dispatch depth restored, empty entries compacted by the outermost dispatch).
#include <algorithm>
#include <cassert>
#include <cstddef>
#include <type_traits>
#include <vector>

#include "game/ground/events/callback.h"

namespace game {

template <typename... Args>
class CallbackList {
  static_assert((!std::is_rvalue_reference_v<Args> && ...),
                "every listener receives the same argument: declare it by value or by lvalue reference");

 public:
  using Function = Callback<void(Args...)>;

  // Appends; the same callback may be registered more than once and then runs once per registration.
  void Add(Function callback) {
    assert(callback && "registering an empty callback");
    entries_.push_back(Entry{std::move(callback), false});
  }

  // Keeps room for `count` registrations, so listeners that come and go in play (a panel opened later) do
  // not grow the list mid-frame.
  void Reserve(std::size_t count) { entries_.reserve(count); }

  // Removes the first registration equal to `callback`; false when there is none.
  bool Remove(const Function& callback) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (it->removed || !(it->callback == callback)) continue;
      if (depth_ > 0) {
        it->removed = true;
        hasRemovedEntries_ = true;
      } else {
        entries_.erase(it);
      }
      return true;
    }
    return false;
  }

  // Calls every registration in order; each receives its own copy of a by-value argument.
  void Invoke(Args&... args) {
    DispatchScope scope(*this);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      const Entry& entry = entries_[i];
      if (entry.removed) continue;
      // `entry` may move while the callback runs (a registration can grow the vector); it is not read after.
      entry.callback(args...);
    }
  }

  std::size_t Count() const {  // registrations, without the entries removed during a running dispatch
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.removed; }));
  }
  std::size_t SlotCount() const { return entries_.size(); }  // with them: equals Count() outside a dispatch
  bool IsDispatching() const { return depth_ > 0; }

 private:
  struct Entry {
    Function callback;
    bool removed;
  };

  // Counts the dispatches in progress and compacts when the outermost ends, also when a callback throws.
  class DispatchScope {
   public:
    explicit DispatchScope(CallbackList& list) : list_(list) { ++list_.depth_; }
    ~DispatchScope() {
      assert(list_.depth_ > 0);
      if (--list_.depth_ == 0 && list_.hasRemovedEntries_) {
        std::erase_if(list_.entries_, [](const Entry& e) { return e.removed; });
        list_.hasRemovedEntries_ = false;
      }
    }
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;

   private:
    CallbackList& list_;
  };

  std::vector<Entry> entries_;
  int depth_ = 0;  // dispatches of this list on the stack
  bool hasRemovedEntries_ = false;
};

}  // namespace game
