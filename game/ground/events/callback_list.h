#pragma once
// CallbackList: the registrations of one event name, in registration order, and the walk that calls them.
//
// Dispatch rules:
//   - The walk goes over the live list by position and reads the length before every step, so a callback
//     registered during a dispatch is appended and runs in that same dispatch, after the earlier ones.
//   - Nothing is copied and nothing is allocated by a dispatch.
//   - A removal during a dispatch does not shift the list: it leaves a muted entry that every running walk
//     calls for nothing, so no other listener is skipped and the removed one does not run again. Muted
//     entries are compacted when the outermost dispatch of this list ends (nested dispatches of the same
//     list share the positions). The entry keeps its callback until then, so a lambda that removes itself
//     stays alive while it runs.
//   - Outside a dispatch a removal erases at once. Taking the first registration off only moves the list's
//     start (the space is given back when half the storage is before it), so a bag disposed in registration
//     order costs the same per listener however many there are.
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
    for (auto it = entries_.begin() + static_cast<std::ptrdiff_t>(first_); it != entries_.end(); ++it) {
      if (it->removed || !(it->callback == callback)) continue;
      if (depth_ > 0) {
        it->removed = true;
        it->callback.Mute();
        hasRemovedEntries_ = true;
      } else if (it == entries_.begin() + static_cast<std::ptrdiff_t>(first_)) {
        *it = Entry{Function{}, true};  // the callback goes now, as an erased one would
        ++first_;
        if (first_ == entries_.size()) {
          entries_.clear();
          first_ = 0;
        } else if (first_ * 2 > entries_.size()) {
          entries_.erase(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(first_));
          first_ = 0;
        }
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
    // A removed entry is muted: calling it does nothing, so the walk needs no test per entry. The start
    // does not move during a dispatch (removals then only mute).
    for (std::size_t i = first_; i < entries_.size(); ++i) {
      // The entry may move while the callback runs (a registration can grow the vector); it is not read after.
      entries_[i].callback(args...);
    }
  }

  std::size_t Count() const {  // registrations, without the entries removed during a running dispatch
    return static_cast<std::size_t>(std::count_if(entries_.begin() + static_cast<std::ptrdiff_t>(first_),
                                                  entries_.end(), [](const Entry& e) { return !e.removed; }));
  }
  // With them: equals Count() outside a dispatch.
  std::size_t SlotCount() const { return entries_.size() - first_; }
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
        std::erase_if(list_.entries_, [](const Entry& e) { return e.removed; });  // the start's too
        list_.first_ = 0;
        list_.hasRemovedEntries_ = false;
      }
    }
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;

   private:
    CallbackList& list_;
  };

  std::vector<Entry> entries_;
  std::size_t first_ = 0;  // entries before it were taken off the front and are empty
  int depth_ = 0;          // dispatches of this list on the stack
  bool hasRemovedEntries_ = false;
};

}  // namespace game
