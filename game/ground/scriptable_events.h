#pragma once
// Scriptable events: event assets known by name, each a set of listeners that Invoke calls, shared by every
// object that names them; listener components that run a response list when their event is raised, and a
// sender component. The event rewards and the flow's forwarding (ScriptableEventsProvider) raise them.
//
// An event field is authored as the asset's name; the asset exists from its first mention for the process.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/core/registry.h"
#include "game/ground/events/callback.h"
#include "game/ground/events/callback_list.h"
#include "game/ground/trigger_actions.h"

namespace game {

struct Void {};

template <class T>
class GameEventBase {
 public:
  using Listener = Callback<void(T)>;
  virtual ~GameEventBase() = default;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  void Invoke(T item) { listeners_.Invoke(item); }
  // A set: registering a listener twice keeps one registration.
  void RegisterListener(const Listener& listener) {
    listeners_.Remove(listener);
    listeners_.Add(listener);
  }
  void UnregisterListener(const Listener& listener) { listeners_.Remove(listener); }
  std::size_t ListenerCount() const { return listeners_.Count(); }

 private:
  CallbackList<T> listeners_;
  std::string name_;
};

class VoidEvent : public GameEventBase<Void> {
 public:
  using GameEventBase::Invoke;
  void Invoke() { GameEventBase::Invoke(Void{}); }
};

class IntEvent : public GameEventBase<int> {
 public:
  int _value = 0;
  using GameEventBase::Invoke;
  void Invoke() { GameEventBase::Invoke(_value); }
};

class BoolEvent : public GameEventBase<bool> {
 public:
  bool _value = false;
  using GameEventBase::Invoke;
  void Invoke() { GameEventBase::Invoke(_value); }
};

// The event assets by name, made on first use and kept for the process.
class ScriptableEventAssets {
 public:
  static VoidEvent& Void(std::string_view name) { return Get(VoidEvents(), name); }
  static IntEvent& Int(std::string_view name) { return Get(IntEvents(), name); }
  static BoolEvent& Bool(std::string_view name) { return Get(BoolEvents(), name); }
  template <class E>
  static E& Named(std::string_view name);

 private:
  template <class E>
  using Table = std::map<std::string, std::unique_ptr<E>, std::less<>>;
  static Table<VoidEvent>& VoidEvents();
  static Table<IntEvent>& IntEvents();
  static Table<BoolEvent>& BoolEvents();
  template <class E>
  static E& Get(Table<E>& table, std::string_view name) {
    auto it = table.find(name);
    if (it == table.end()) {
      auto created = std::make_unique<E>();
      created->SetName(std::string(name));
      it = table.emplace(std::string(name), std::move(created)).first;
    }
    return *it->second;
  }
};

template <>
inline VoidEvent& ScriptableEventAssets::Named<VoidEvent>(std::string_view name) {
  return Void(name);
}
template <>
inline IntEvent& ScriptableEventAssets::Named<IntEvent>(std::string_view name) {
  return Int(name);
}
template <>
inline BoolEvent& ScriptableEventAssets::Named<BoolEvent>(std::string_view name) {
  return Bool(name);
}

// A listener component: registered with its event asset while enabled; runs its response list (component
// references to event senders and actions, a BoolAction receiving the flag) with each invocation.
template <class T, class E>
class GameEventListenerBase : public vl::Component {
 public:
  E* _gameEvent = nullptr;
  std::vector<vl::Ref<vl::Component>> _eventResponse;

  void OnEnable() override {
    if (!_gameEvent) {
      vl::LogError("onEnable _gameEvent miss");
      return;
    }
    _gameEvent->RegisterListener(Listener());
  }
  void OnDisable() override {
    if (!_gameEvent) {
      vl::LogError("onDisable _gameEvent miss");
      return;
    }
    _gameEvent->UnregisterListener(Listener());
  }
  void OnEventInvoked(T item) {
    if constexpr (std::is_same_v<T, Void>)
      FireAll(_eventResponse);
    else
      FireAll(_eventResponse, item);
  }

 private:
  typename GameEventBase<T>::Listener Listener() {
    return MakeCallback<&GameEventListenerBase::OnEventInvoked>(this);
  }
};

class VoidListener : public GameEventListenerBase<Void, VoidEvent> {};
class BoolListener : public GameEventListenerBase<bool, BoolEvent> {};
class IntListener : public GameEventListenerBase<int, IntEvent> {};

template <class T>
class IGameEventSender {
 public:
  virtual ~IGameEventSender() = default;
  virtual void Send(T item) = 0;
};

// Raises its event asset; as an IEventSender it fits any response list.
class VoidEventSender : public vl::Component, public IGameEventSender<Void>, public IEventSender {
 public:
  VoidEvent* _event = nullptr;
  void Send(Void item) override {
    if (_event) _event->Invoke(item);
  }
  void Send() override { Send(Void{}); }
};

}  // namespace game

namespace vl {

// An event field reads the asset's name; null (or "") leaves it unset.
template <class E>
struct EventAssetFieldTraits {
  static void Read(const DataNode& node, E*& value, ReadContext&) {
    value = nullptr;
    if (node.IsNull()) return;
    if (const std::string name = node.AsString(); !name.empty())
      value = &game::ScriptableEventAssets::Named<E>(name);
  }
};

template <>
struct FieldTraits<game::VoidEvent*> : EventAssetFieldTraits<game::VoidEvent> {
  static std::string Name() { return "void event"; }
};

template <>
struct FieldTraits<game::BoolEvent*> : EventAssetFieldTraits<game::BoolEvent> {
  static std::string Name() { return "bool event"; }
};

template <>
struct FieldTraits<game::IntEvent*> : EventAssetFieldTraits<game::IntEvent> {
  static std::string Name() { return "int event"; }
};

}  // namespace vl
