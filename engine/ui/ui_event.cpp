/*
 * Keeps listeners in call order across the inline slots and the overflow vector. Removal only
 * zeroes an id, which Invoke skips; Compact later drops the entry, at once when nothing is
 * running, otherwise when the outermost Invoke returns.
 */
#include "engine/ui/ui_event.h"

#include <algorithm>
#include <utility>

namespace vl {

UiEvent::ListenerId UiEvent::AddListener(Callback callback) {
  const ListenerId id = nextId_++;
  // Once more_ holds anything, new listeners go there even if an inline slot is free, or they
  // would run before older ones. With A, B inline and C in more_, removing A leaves a slot, yet D
  // still lands after C.
  if (more_.empty() && inlineCount_ < kInlineListeners) {
    Listener& slot = inline_[inlineCount_++];
    slot.id = id;
    slot.callback = std::move(callback);
    return id;
  }
  auto listener = std::make_unique<Listener>();
  listener->id = id;
  listener->callback = std::move(callback);
  more_.push_back(std::move(listener));
  return id;
}

void UiEvent::RemoveListener(ListenerId id) {
  if (id == 0) return;
  const size_t count = inlineCount_ + more_.size();
  for (size_t i = 0; i < count; ++i) {
    Listener& l = At(i);
    if (l.id != id) continue;
    // The running callback may be this one: its storage stays until the outermost Invoke ends.
    l.id = 0;
    hasRemoved_ = true;
    if (invoking_ == 0) Compact();
    return;
  }
}

void UiEvent::RemoveAllListeners() {
  const size_t count = inlineCount_ + more_.size();
  for (size_t i = 0; i < count; ++i) At(i).id = 0;
  hasRemoved_ = count > 0;
  if (invoking_ == 0) Compact();
}

void UiEvent::Compact() {
  if (!hasRemoved_) return;
  hasRemoved_ = false;
  size_t kept = 0;
  for (size_t i = 0; i < inlineCount_; ++i) {
    if (inline_[i].id == 0) continue;
    if (kept != i) inline_[kept] = std::move(inline_[i]);
    ++kept;
  }
  // Vacated slots are reset so that they release what their callbacks captured.
  for (size_t i = kept; i < inlineCount_; ++i) inline_[i] = Listener();
  inlineCount_ = kept;
  std::erase_if(more_, [](const std::unique_ptr<Listener>& l) { return l->id == 0; });
}

void UiEvent::Invoke() {
  // A depth rather than a flag, because a callback may invoke this event again.
  ++invoking_;
  // Listeners added meanwhile land past these counts: they first run at the next Invoke.
  const size_t inlineCount = inlineCount_;
  const size_t moreCount = more_.size();
  for (size_t i = 0; i < inlineCount; ++i) {
    const Listener& l = inline_[i];
    if (l.id != 0 && l.callback) l.callback();
  }
  for (size_t i = 0; i < moreCount; ++i) {
    // Refers to the heap object, so it stays valid if a callback grows more_.
    const Listener& l = *more_[i];
    if (l.id != 0 && l.callback) l.callback();
  }
  if (--invoking_ == 0) Compact();
}

size_t UiEvent::listenerCount() const {
  size_t count = 0;
  for (size_t i = 0; i < inlineCount_; ++i) count += inline_[i].id != 0;
  for (const auto& l : more_) count += l->id != 0;
  return count;
}

}  // namespace vl
