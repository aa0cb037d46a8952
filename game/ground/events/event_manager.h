#pragma once
// EventManager: the game's event bus, the one header game code includes to talk over it.
//
// A component registers a callback under an event key; any other component raises the event by key, with
// no argument or with one typed argument; every callback registered under that key (and, for typed events,
// that declared argument type) runs at once, in registration order, on the caller's stack. Registrations
// are process-wide and outlive levels and scenes: every component removes its own, usually by disposing its
// EventDisposal bag when it is disabled or destroyed.
//
//   EventManager::Add(GameFlowEvents::kOnFail, MakeCallback(this, &PlayerLogic::OnFail)).AddTo(events_);
//   EventManager::Add<int>(SaleEvents::kIncomeUpdated,
//   MakeCallback<&IncomeLabel::Show>(this)).AddTo(events_); EventManager::Invoke(GameFlowEvents::kStartGame);
//   EventManager::Invoke<int>(SaleEvents::kIncomeUpdated, income);  // the argument type is always written
//   out EventManager::Remove(GameFlowEvents::kOnFail, MakeCallback(this, &PlayerLogic::OnFail));  // a fresh
//   equal one
//
// Keys: the game's events are EventKey constants beside their owners (event_key.h), resolved at compile
// time; a dispatch by key does not touch the name. An enumeration value (event_names.h) is the key of its
// value's name. Every operation also takes the name as text, for tools and tests; that form hashes the text
// on each call (and Add keeps the name), so game code holds keys.
//
// The dispatch rules are CallbackList's: live walk, registrations made during a dispatch run in it, a
// removal during a dispatch skips nobody else, nothing is copied or allocated. Main thread only. Removing a
// callable-object callback (a lambda) by a new callback never matches: remove it through its handle.
#include <string_view>
#include <type_traits>
#include <utility>

#include "game/ground/events/callback.h"
#include "game/ground/events/dispose.h"
#include "game/ground/events/event_handlers.h"
#include "game/ground/events/event_key.h"
#include "game/ground/events/event_names.h"

namespace game {

class EventManager {
 public:
  EventManager() = delete;

  // ---- No argument (SingleEventHandler) ----
  static DisposeContainer Add(EventKey key, Callback<void()> callback) {
    return SingleEventHandler::Add(key, std::move(callback));
  }
  static void Remove(EventKey key, const Callback<void()>& callback) {
    SingleEventHandler::Remove(key, callback);
  }
  static void Invoke(EventKey key) { SingleEventHandler::Invoke(key); }

  // ---- One argument of the declared type T (GenericEventHandler) ----
  template <typename T>
  static DisposeContainer Add(EventKey key, Callback<void(T)> callback) {
    return GenericEventHandler::Add<T>(key, std::move(callback));
  }
  template <typename T>
  static void Remove(EventKey key, const Callback<void(T)>& callback) {
    GenericEventHandler::Remove<T>(key, callback);
  }
  // T is never deduced from the value: Invoke<int>(key, 5u) reaches the int listeners, not unsigned ones.
  template <typename T>
  static void Invoke(EventKey key, std::type_identity_t<T> value) {
    GenericEventHandler::Invoke<T>(key, std::forward<T>(value));
  }

  // ---- The same with the name as text ----
  static DisposeContainer Add(std::string_view name, Callback<void()> callback) {
    return Add(EventKey::Intern(name), std::move(callback));
  }
  static void Remove(std::string_view name, const Callback<void()>& callback) {
    Remove(EventKey::ForLookup(name), callback);
  }
  static void Invoke(std::string_view name) { Invoke(EventKey::ForLookup(name)); }
  template <typename T>
  static DisposeContainer Add(std::string_view name, Callback<void(T)> callback) {
    return Add<T>(EventKey::Intern(name), std::move(callback));
  }
  template <typename T>
  static void Remove(std::string_view name, const Callback<void(T)>& callback) {
    Remove<T>(EventKey::ForLookup(name), callback);
  }
  template <typename T>
  static void Invoke(std::string_view name, std::type_identity_t<T> value) {
    Invoke<T>(EventKey::ForLookup(name), std::forward<T>(value));
  }

  // ---- The same with an enumeration key ----
  template <EventEnum E>
  static DisposeContainer Add(E key, Callback<void()> callback) {
    return Add(EventKeyOf(key), std::move(callback));
  }
  template <EventEnum E>
  static void Remove(E key, const Callback<void()>& callback) {
    Remove(EventKeyOf(key), callback);
  }
  template <EventEnum E>
  static void Invoke(E key) {
    Invoke(EventKeyOf(key));
  }
  template <typename T, EventEnum E>
  static DisposeContainer Add(E key, Callback<void(T)> callback) {
    return Add<T>(EventKeyOf(key), std::move(callback));
  }
  template <typename T, EventEnum E>
  static void Remove(E key, const Callback<void(T)>& callback) {
    Remove<T>(EventKeyOf(key), callback);
  }
  template <typename T, EventEnum E>
  static void Invoke(E key, std::type_identity_t<T> value) {
    Invoke<T>(EventKeyOf(key), std::forward<T>(value));
  }
};

}  // namespace game
