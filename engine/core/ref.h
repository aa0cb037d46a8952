#pragma once
// Ref<T>: a weak reference to a scene object that knows when its target is gone, the way a handle with a
// generation counter does. Use it for anything that can be destroyed while referenced; raw pointers only
// where the lifetime is owned.
#include <cassert>
#include <cstddef>
#include <memory>
#include <type_traits>

#include "engine/core/object.h"

namespace vl {

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : target_(target) {
    if (target) liveness_ = static_cast<const Object*>(target)->liveness();
  }
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.Get()) {}

  // The target, or nullptr once it was destroyed (or when never set).
  T* Get() const { return liveness_ && liveness_->alive ? target_ : nullptr; }
  explicit operator bool() const { return Get() != nullptr; }
  T* operator->() const {
    T* t = Get();
    assert(t && "dereferencing a Ref to a destroyed object");
    return t;
  }
  T& operator*() const { return *operator->(); }
  void Reset() {
    target_ = nullptr;
    liveness_.reset();
  }
  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

 private:
  T* target_ = nullptr;
  std::shared_ptr<const Liveness> liveness_;
};

}  // namespace vl
