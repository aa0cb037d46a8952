#pragma once
// EventManager: the game's event bus, the one header game code includes to talk over it.
//
// A component registers a callback under an event name; any other component raises the event by name,
// with no argument or with one typed argument; every callback registered under that name (and, for typed
// events, that declared argument type) runs at once, in registration order, on the caller's stack.
// Registrations are process-wide and outlive levels and scenes: every component removes its own, usually by
// disposing its EventDisposal bag when it is disabled or destroyed.
//
//   EventManager::Add("OnFail", MakeCallback(this, &PlayerLogic::OnFail)).AddTo(events_);
//   EventManager::Add<int>("IncomeUpdated", MakeCallback(this, &IncomeLabel::Show)).AddTo(events_);
//   EventManager::Invoke(GameStatesEM::StartGame);       // same list as Invoke("StartGame")
//   EventManager::Invoke<int>("IncomeUpdated", income);  // the argument type is always written out
//   EventManager::Remove("OnFail", MakeCallback(this, &PlayerLogic::OnFail));  // a fresh equal callback
//
// The dispatch rules are CallbackList's: live walk, registrations made during a dispatch run in it, a
// removal during a dispatch skips nobody else, nothing is copied or allocated. Main thread only.
//
// Every operation takes a string key or an enumeration key (see event_names.h); an enumeration key is its
// value's name. Removing a callable-object callback (a lambda) by a new callback never matches: remove it
// through its handle.
#include <string_view>
#include <type_traits>
#include <utility>

#include "game/ground/events/callback.h"
#include "game/ground/events/dispose.h"
#include "game/ground/events/event_handlers.h"
#include "game/ground/events/event_names.h"

namespace game {

class EventManager {
 public:
  EventManager() = delete;

  // ---- No argument (SingleEventHandler) ----
  static DisposeContainer Add(std::string_view key, Callback<void()> callback) {
    return SingleEventHandler::Add(key, std::move(callback));
  }
  static void Remove(std::string_view key, const Callback<void()>& callback) {
    SingleEventHandler::Remove(key, callback);
  }
  static void Invoke(std::string_view key) { SingleEventHandler::Invoke(key); }

  // ---- One argument of the declared type T (GenericEventHandler) ----
  template <typename T>
  static DisposeContainer Add(std::string_view key, Callback<void(T)> callback) {
    return GenericEventHandler::Add<T>(key, std::move(callback));
  }
  template <typename T>
  static void Remove(std::string_view key, const Callback<void(T)>& callback) {
    GenericEventHandler::Remove<T>(key, callback);
  }
  // T is never deduced from the value: Invoke<int>(key, 5u) reaches the int listeners, not unsigned ones.
  template <typename T>
  static void Invoke(std::string_view key, std::type_identity_t<T> value) {
    GenericEventHandler::Invoke<T>(key, std::forward<T>(value));
  }

  // ---- The same with an enumeration key ----
  template <EventEnum E>
  static DisposeContainer Add(E key, Callback<void()> callback) {
    return Add(EventName(key), std::move(callback));
  }
  template <EventEnum E>
  static void Remove(E key, const Callback<void()>& callback) {
    Remove(EventName(key), callback);
  }
  template <EventEnum E>
  static void Invoke(E key) {
    Invoke(EventName(key));
  }
  template <typename T, EventEnum E>
  static DisposeContainer Add(E key, Callback<void(T)> callback) {
    return Add<T>(EventName(key), std::move(callback));
  }
  template <typename T, EventEnum E>
  static void Remove(E key, const Callback<void(T)>& callback) {
    Remove<T>(EventName(key), callback);
  }
  template <typename T, EventEnum E>
  static void Invoke(E key, std::type_identity_t<T> value) {
    Invoke<T>(EventName(key), std::forward<T>(value));
  }
};

}  // namespace game
