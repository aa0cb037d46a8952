#pragma once
// TypeCast<To>(from): dynamic_cast's answer for polymorphic pointers, without dynamic_cast once warm. The
// answer depends only on the object's dynamic type (no class here inherits virtually, and none holds two
// copies of a base), so it is remembered per dynamic type: the pointer adjustment, or "not a To". The type
// is read from the vtable (typeid) and looked up in a small open-addressed table per (To, From) and thread;
// only the first meeting of a dynamic type asks dynamic_cast (and may grow the table, at half load).
//
// GetComponent, the scene's finds and systems, the UI's walk and the physics system's attach use it: they
// run every frame over every component of the objects they visit.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace vl {
namespace detail {

class CastMemo {
 public:
  static constexpr std::ptrdiff_t kNotA = PTRDIFF_MIN;  // the type is not a To

  // The remembered adjustment for type, or nullptr when it was never met.
  const std::ptrdiff_t* Find(const std::type_info* type) const {
    for (size_t slot = Slot(type);; slot = (slot + 1) & (types_.size() - 1)) {
      if (types_[slot] == type) return &offsets_[slot];
      if (!types_[slot]) return nullptr;
    }
  }
  void Remember(const std::type_info* type, std::ptrdiff_t offset) {
    if (2 * (count_ + 1) > types_.size()) Grow();
    size_t slot = Slot(type);
    while (types_[slot]) slot = (slot + 1) & (types_.size() - 1);
    types_[slot] = type;
    offsets_[slot] = offset;
    ++count_;
  }

 private:
  size_t Slot(const std::type_info* type) const {
    return (reinterpret_cast<uintptr_t>(type) >> 4) & (types_.size() - 1);
  }
  void Grow() {
    std::vector<const std::type_info*> types(types_.size() * 2, nullptr);
    std::vector<std::ptrdiff_t> offsets(types.size(), 0);
    types.swap(types_);
    offsets.swap(offsets_);
    count_ = 0;
    for (size_t i = 0; i < types.size(); ++i)
      if (types[i]) Remember(types[i], offsets[i]);
  }

  std::vector<const std::type_info*> types_ = std::vector<const std::type_info*>(32, nullptr);  // 2^n
  std::vector<std::ptrdiff_t> offsets_ = std::vector<std::ptrdiff_t>(32, 0);
  size_t count_ = 0;
};

}  // namespace detail

template <class To, class From>
To* TypeCast(From* from) {
  static_assert(std::is_polymorphic_v<From>, "TypeCast needs a polymorphic source type");
  using Source = std::remove_cv_t<From>;
  using Target = std::remove_cv_t<To>;
  if constexpr (std::is_base_of_v<Target, Source>) {
    return from;  // an upcast needs no look-up
  } else {
    if (!from) return nullptr;
    thread_local std::unique_ptr<detail::CastMemo> memo;
    if (!memo) memo = std::make_unique<detail::CastMemo>();
    Source* source = const_cast<Source*>(from);
    const std::type_info* type = &typeid(*source);
    char* const at = reinterpret_cast<char*>(source);
    if (const std::ptrdiff_t* offset = memo->Find(type))
      return *offset == detail::CastMemo::kNotA ? nullptr : reinterpret_cast<Target*>(at + *offset);
    Target* to = dynamic_cast<Target*>(source);
    memo->Remember(type, to ? reinterpret_cast<char*>(to) - at : detail::CastMemo::kNotA);
    return to;
  }
}

}  // namespace vl
