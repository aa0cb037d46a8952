#pragma once
// The stores behind the event bus: event key -> CallbackList, one store per callback shape. An event name
// in one store has nothing to do with the same name in another.
//
// The lists are found through an open-addressing table indexed by the key's hash: a dispatch costs one
// masked index and, rarely, a probe or two; no text is hashed or compared.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "game/ground/events/callback_list.h"
#include "game/ground/events/event_key.h"

namespace game {

// The common base of every store, so that the typed family can own its per-type stores in one map.
class EventBase {
 public:
  virtual ~EventBase() = default;
};

// Event key -> ordered registrations of callbacks taking Args. A list, once created for a key, stays even
// when it becomes empty, and it never moves: a running dispatch keeps its list while listeners register
// under new keys and the table grows.
template <typename... Args>
class EventStore : public EventBase {
 public:
  using Function = Callback<void(Args...)>;
  using List = CallbackList<Args...>;

  // Creates the list for `key` if needed and appends; may allocate. Checks the key's name against the
  // names registered before (EventKey::Claim).
  void Add(EventKey key, Function callback) {
    EventKey::Claim(key);
    ListFor(key).Add(std::move(callback));
  }

  // Removes the first registration under `key` equal to `callback`; nothing when there is none.
  void Remove(EventKey key, const Function& callback) {
    if (List* list = Find(key)) list->Remove(callback);
  }

  // Calls the registrations under `key`; silent and allocation-free when there are none.
  void Invoke(EventKey key, Args&... args) {
    if (List* list = Find(key)) list->Invoke(args...);
  }

  List* Find(EventKey key) const {
    if (slots_.empty()) return nullptr;
    for (std::size_t i = key.hash() & mask_;; i = (i + 1) & mask_) {
      const Slot& slot = slots_[i];
      if (!slot.list) return nullptr;
      if (slot.hash == key.hash()) return slot.list.get();
    }
  }
  List* Find(std::string_view name) const { return Find(EventKey::ForLookup(name)); }

  std::size_t ListCount() const { return count_; }  // keys that have a list

 private:
  struct Slot {
    uint64_t hash = 0;
    std::unique_ptr<List> list;  // null: the slot is free
  };

  List& ListFor(EventKey key) {
    if (List* list = Find(key)) return *list;
    if ((count_ + 1) * 2 > slots_.size()) Grow();  // at most half full: probes stay short
    auto list = std::make_unique<List>();
    List& made = *list;
    Place(Slot{key.hash(), std::move(list)});
    ++count_;
    return made;
  }

  void Grow() {
    std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(slots_.empty() ? 16 : slots_.size() * 2));
    mask_ = slots_.size() - 1;
    for (Slot& slot : old) {
      if (slot.list) Place(std::move(slot));
    }
  }

  void Place(Slot slot) {
    std::size_t i = slot.hash & mask_;
    while (slots_[i].list) i = (i + 1) & mask_;
    slots_[i] = std::move(slot);
  }

  std::vector<Slot> slots_;  // a power of two in size, or empty
  std::size_t mask_ = 0;
  std::size_t count_ = 0;
};

// Events without an argument.
class SingleEvent final : public EventStore<> {};

// Events with one argument of the declared type T: raising with T reaches callbacks registered for exactly
// that T, never those of a subclass or of another type that T converts to.
template <typename T>
class GenericEvent final : public EventStore<T> {};

}  // namespace game
