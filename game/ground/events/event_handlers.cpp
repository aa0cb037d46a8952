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

SingleEvent& SingleStore() {
  static NeverDestroyed<SingleEvent> store;
  return store.Get();
}

using TypeMap = std::unordered_map<std::type_index, std::unique_ptr<EventBase>>;

TypeMap& Types() {
  static NeverDestroyed<TypeMap> types;
  return types.Get();
}

}  // namespace

SingleEvent* SingleEventHandler::store_ = nullptr;

DisposeContainer SingleEventHandler::Add(EventKey key, Callback<void()> callback) {
  if (store_ == nullptr) store_ = &SingleStore();
  store_->Add(key, callback);
  return DisposeContainer::FromAction([key, callback = std::move(callback)] { Remove(key, callback); });
}

void SingleEventHandler::Remove(EventKey key, const Callback<void()>& callback) {
  if (store_ != nullptr) store_->Remove(key, callback);
}

std::size_t GenericEventHandler::StoreCount() { return Types().size(); }

void GenericEventHandler::Enter(std::type_index type, std::unique_ptr<EventBase> store) {
  [[maybe_unused]] const bool entered = Types().try_emplace(type, std::move(store)).second;
  assert(entered && "a typed store is created once per argument type");
}

}  // namespace game
