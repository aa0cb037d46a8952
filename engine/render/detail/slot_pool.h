#pragma once
// Internal: a table of resources addressed by generation-checked handles (see handles.h).
#include <cassert>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/render/handles.h"

namespace vl::detail {

template <typename Tag, typename T>
class SlotPool {
 public:
  using HandleType = Handle<Tag>;

  HandleType Add(T value) {
    uint32_t index;
    if (!free_.empty()) {
      index = free_.back();
      free_.pop_back();
    } else {
      index = static_cast<uint32_t>(slots_.size());
      slots_.push_back({});
    }
    Slot& s = slots_[index];
    s.value = std::move(value);
    return {index, s.generation};
  }

  T* Get(HandleType h) {
    if (h.index >= slots_.size()) return nullptr;
    Slot& s = slots_[h.index];
    return (s.value && s.generation == h.generation) ? &*s.value : nullptr;
  }
  const T* Get(HandleType h) const { return const_cast<SlotPool*>(this)->Get(h); }

  // Removes the resource; returns false for a null or stale handle.
  bool Remove(HandleType h) {
    if (!Get(h)) return false;
    Slot& s = slots_[h.index];
    s.value.reset();
    if (++s.generation == 0) s.generation = 1;  // never hand out the null generation
    free_.push_back(h.index);
    return true;
  }

  size_t size() const { return slots_.size() - free_.size(); }

  template <typename F>
  void ForEach(F&& f) {
    for (uint32_t i = 0; i < slots_.size(); ++i)
      if (slots_[i].value) f(HandleType{i, slots_[i].generation}, *slots_[i].value);
  }

 private:
  struct Slot {
    std::optional<T> value;
    uint32_t generation = 1;
  };
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
};

}  // namespace vl::detail
