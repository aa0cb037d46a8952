#pragma once
// The process-wide holders of the stores, one per callback shape. Stores are created on their first
// registration and never destroyed: loading another scene or level does not clear them, and a bag disposed
// by a static destructor at exit still finds them.
#include <memory>
#include <typeindex>
#include <utility>

#include "game/ground/events/callback.h"
#include "game/ground/events/dispose.h"
#include "game/ground/events/event_key.h"
#include "game/ground/events/event_store.h"

namespace game {

// Events without an argument.
class SingleEventHandler {
 public:
  SingleEventHandler() = delete;

  static DisposeContainer Add(EventKey key, Callback<void()> callback);  // may allocate
  static void Remove(EventKey key, const Callback<void()>& callback);
  static void Invoke(EventKey key) {  // allocation-free
    if (SingleEvent* store = Store()) store->Invoke(key);
  }
  static SingleEvent* Store() { return store_; }  // null until the first registration

 private:
  static SingleEvent* store_;
};

// Events with one argument, one store per declared argument type T.
class GenericEventHandler {
 public:
  GenericEventHandler() = delete;

  template <typename T>
  static DisposeContainer Add(EventKey key, Callback<void(T)> callback) {
    GenericEvent<T>*& store = Slot<T>();
    if (store == nullptr) {
      auto created = std::make_unique<GenericEvent<T>>();
      store = created.get();
      Enter(typeid(GenericEvent<T>), std::move(created));
    }
    store->Add(key, callback);
    return DisposeContainer::FromAction([key, callback = std::move(callback)] { Remove<T>(key, callback); });
  }

  template <typename T>
  static void Remove(EventKey key, const Callback<void(T)>& callback) {
    if (GenericEvent<T>* store = Slot<T>()) store->Remove(key, callback);
  }

  // Allocation-free; reaches the callbacks registered for exactly this T.
  template <typename T>
  static void Invoke(EventKey key, T value) {
    if (GenericEvent<T>* store = Slot<T>()) store->Invoke(key, value);
  }

  template <typename T>
  static GenericEvent<T>* Store() {  // null until the first registration for T
    return Slot<T>();
  }

  static std::size_t StoreCount();  // argument types registered so far

 private:
  // The type map owns the stores; this per-type pointer is the dispatch's shortcut past the map lookup.
  template <typename T>
  static GenericEvent<T>*& Slot() {
    static GenericEvent<T>* store = nullptr;
    return store;
  }

  static void Enter(std::type_index type, std::unique_ptr<EventBase> store);
};

}  // namespace game
