#pragma once
// The least of the scriptable events (a later part builds them with their listeners and senders): event
// assets known by name, each a set of listeners that Invoke calls. The event rewards raise them.
//
// An event field is authored as the asset's name; the asset exists from its first mention for the process.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/registry.h"
#include "game/ground/events/callback.h"
#include "game/ground/events/callback_list.h"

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

// The event assets by name, made on first use and kept for the process.
class ScriptableEventAssets {
 public:
  static VoidEvent& Void(std::string_view name) { return Get(VoidEvents(), name); }
  static IntEvent& Int(std::string_view name) { return Get(IntEvents(), name); }

 private:
  template <class E>
  using Table = std::map<std::string, std::unique_ptr<E>, std::less<>>;
  static Table<VoidEvent>& VoidEvents();
  static Table<IntEvent>& IntEvents();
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

}  // namespace game

namespace vl {

template <>
struct FieldTraits<game::VoidEvent*> {
  static void Read(const DataNode& node, game::VoidEvent*& value, ReadContext&) {
    value = nullptr;
    if (node.IsNull()) return;
    if (const std::string name = node.AsString(); !name.empty())
      value = &game::ScriptableEventAssets::Void(name);
  }
  static std::string Name() { return "void event"; }
};

template <>
struct FieldTraits<game::IntEvent*> {
  static void Read(const DataNode& node, game::IntEvent*& value, ReadContext&) {
    value = nullptr;
    if (node.IsNull()) return;
    if (const std::string name = node.AsString(); !name.empty())
      value = &game::ScriptableEventAssets::Int(name);
  }
  static std::string Name() { return "int event"; }
};

}  // namespace vl
