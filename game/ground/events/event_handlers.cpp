#include "game/ground/events/event_handlers.h"

#include <cassert>
#include <new>
#include <unordered_map>

namespace game {
namespace {

// Storage for an object that lives until the process ends and is never destroyed, so that destructors of
// other statics that dispose their bags at exit never reach a destroyed store.
template <typename T>
class NeverDestroyed {
 public:
  template <typename... A>
  explicit NeverDestroyed(A&&... args) {
    ::new (static_cast<void*>(storage_)) T(std::forward<A>(args)...);
  }
  T& Get() { return *std::launder(reinterpret_cast<T*>(storage_)); }

 private:
  alignas(T) unsigned char storage_[sizeof(T)];
};

SingleEvent* g_singleStore = nullptr;

SingleEvent& SingleStore() {
  if (g_singleStore == nullptr) {
    static NeverDestroyed<SingleEvent> store;
    g_singleStore = &store.Get();
  }
  return *g_singleStore;
}

using TypeMap = std::unordered_map<std::type_index, std::unique_ptr<EventBase>>;

TypeMap& Types() {
  static NeverDestroyed<TypeMap> types;
  return types.Get();
}

}  // namespace

DisposeContainer SingleEventHandler::Add(std::string_view key, Callback<void()> callback) {
  SingleStore().Add(key, callback);
  return DisposeContainer::FromAction(
      [key = std::string(key), callback = std::move(callback)] { Remove(key, callback); });
}

void SingleEventHandler::Remove(std::string_view key, const Callback<void()>& callback) {
  if (g_singleStore != nullptr) g_singleStore->Remove(key, callback);
}

void SingleEventHandler::Invoke(std::string_view key) {
  if (g_singleStore != nullptr) g_singleStore->Invoke(key);
}

SingleEvent* SingleEventHandler::Store() { return g_singleStore; }

std::size_t GenericEventHandler::StoreCount() { return Types().size(); }

void GenericEventHandler::Enter(std::type_index type, std::unique_ptr<EventBase> store) {
  [[maybe_unused]] const bool entered = Types().try_emplace(type, std::move(store)).second;
  assert(entered && "a typed store is created once per argument type");
}

}  // namespace game
