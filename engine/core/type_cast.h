#pragma once
// TypeCast<To>(from): dynamic_cast's answer for polymorphic pointers, without dynamic_cast once warm. The
// answer depends only on the object's dynamic type (no class here inherits virtually, and none holds two
// copies of a base), so it is remembered per dynamic type: the pointer adjustment, or "not a To". The type
// is read from the vtable (typeid) and looked up in a small open-addressed table per (To, From) and thread,
// held in place (no heap: a first meeting in play allocates nothing); only the first meeting of a dynamic
// type asks dynamic_cast. A table three quarters full leaves further types to dynamic_cast, so the answer
// is always right (a walk over the whole scene meets that many).
//
// GetComponent, the scene's finds and systems, the UI's walk and the physics system's attach use it: they
// run every frame over every component of the objects they visit.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace vl {
namespace detail {

struct CastMemo {
  static constexpr size_t kSlots = 64;                 // a power of two
  static constexpr size_t kMostTypes = kSlots * 3 / 4;  // then dynamic_cast answers for new types
  static constexpr int32_t kNotA = INT32_MIN;           // the type is not a To

  const std::type_info* types[kSlots] = {};
  int32_t offsets[kSlots] = {};  // bytes from the source pointer to the To subobject
  size_t count = 0;
};

}  // namespace detail

template <class To, class From>
To* TypeCast(From* from) {
  static_assert(std::is_polymorphic_v<From>, "TypeCast needs a polymorphic source type");
  using Source = std::remove_cv_t<From>;
  using Target = std::remove_cv_t<To>;
  using Memo = detail::CastMemo;
  if constexpr (std::is_base_of_v<Target, Source>) {
    return from;  // an upcast needs no look-up
  } else {
    if (!from) return nullptr;
    thread_local Memo memo;
    Source* source = const_cast<Source*>(from);
    const std::type_info* type = &typeid(*source);
    char* const at = reinterpret_cast<char*>(source);
    size_t slot = (reinterpret_cast<uintptr_t>(type) >> 4) & (Memo::kSlots - 1);
    for (;; slot = (slot + 1) & (Memo::kSlots - 1)) {
      if (memo.types[slot] == type)
        return memo.offsets[slot] == Memo::kNotA ? nullptr : reinterpret_cast<Target*>(at + memo.offsets[slot]);
      if (!memo.types[slot]) break;
    }
    Target* to = dynamic_cast<Target*>(source);
    const std::ptrdiff_t offset = to ? reinterpret_cast<char*>(to) - at : 0;
    if (memo.count < Memo::kMostTypes && offset > INT32_MIN && offset <= INT32_MAX) {
      memo.types[slot] = type;
      memo.offsets[slot] = to ? static_cast<int32_t>(offset) : Memo::kNotA;
      ++memo.count;
    }
    return to;
  }
}

}  // namespace vl
