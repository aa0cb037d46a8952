#pragma once
// The stores behind the event bus: one map from event name to CallbackList per callback shape.
// An event name in one store has nothing to do with the same name in another.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "game/ground/events/callback_list.h"

namespace game {

// The common base of every store, so that the typed family can own its per-type stores in one map.
class EventBase {
 public:
  virtual ~EventBase() = default;
};

// Event name -> ordered registrations of callbacks taking Args. A list, once created for a name, stays even
// when it becomes empty, so a running dispatch never loses its list.
template <typename... Args>
class EventStore : public EventBase {
 public:
  using Function = Callback<void(Args...)>;
  using List = CallbackList<Args...>;

  // Creates the list for `key` if needed and appends; may allocate.
  void Add(std::string_view key, Function callback) {
    auto it = lists_.find(key);
    if (it == lists_.end()) it = lists_.try_emplace(std::string(key)).first;
    it->second.Add(std::move(callback));
  }

  // Removes the first registration under `key` equal to `callback`; nothing when there is none.
  void Remove(std::string_view key, const Function& callback) {
    if (List* list = Find(key)) list->Remove(callback);
  }

  // Calls the registrations under `key`; silent and allocation-free when there are none.
  void Invoke(std::string_view key, Args&... args) {
    // The list's address is stable while it runs: map nodes do not move when a listener's registration under
    // a new name rehashes the map.
    if (List* list = Find(key)) list->Invoke(args...);
  }

  List* Find(std::string_view key) {
    auto it = lists_.find(key);
    return it == lists_.end() ? nullptr : &it->second;
  }
  const List* Find(std::string_view key) const {
    auto it = lists_.find(key);
    return it == lists_.end() ? nullptr : &it->second;
  }

 private:
  // Heterogeneous lookup: a string_view or literal key finds its list without building a std::string.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };

  std::unordered_map<std::string, List, NameHash, std::equal_to<>> lists_;
};

// Events without an argument.
class SingleEvent final : public EventStore<> {};

// Events with one argument of the declared type T: raising with T reaches callbacks registered for exactly
// that T, never those of a subclass or of another type that T converts to.
template <typename T>
class GenericEvent final : public EventStore<T> {};

}  // namespace game
