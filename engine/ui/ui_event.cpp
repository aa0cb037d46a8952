#include "engine/ui/ui_event.h"

#include <algorithm>

namespace vl {

UiEvent::ListenerId UiEvent::AddListener(Callback callback) {
  auto listener = std::make_unique<Listener>();
  listener->id = nextId_++;
  listener->callback = std::move(callback);
  const ListenerId id = listener->id;
  listeners_.push_back(std::move(listener));
  return id;
}

void UiEvent::RemoveListener(ListenerId id) {
  if (id == 0) return;
  for (size_t i = 0; i < listeners_.size(); ++i) {
    if (listeners_[i]->id != id) continue;
    if (invoking_ > 0) {
      // The running callback may be this one: keep its storage until the outermost Invoke ends.
      listeners_[i]->id = 0;
      hasRemoved_ = true;
    } else {
      listeners_.erase(listeners_.begin() + static_cast<long>(i));
    }
    return;
  }
}

void UiEvent::RemoveAllListeners() {
  if (invoking_ == 0) {
    listeners_.clear();
    return;
  }
  for (auto& l : listeners_) l->id = 0;
  hasRemoved_ = !listeners_.empty();
}

void UiEvent::Invoke() {
  ++invoking_;
  const size_t count = listeners_.size();
  for (size_t i = 0; i < count; ++i) {
    Listener& l = *listeners_[i];
    if (l.id != 0 && l.callback) l.callback();
  }
  if (--invoking_ == 0 && hasRemoved_) {
    std::erase_if(listeners_, [](const std::unique_ptr<Listener>& l) { return l->id == 0; });
    hasRemoved_ = false;
  }
}

size_t UiEvent::listenerCount() const {
  return static_cast<size_t>(
      std::count_if(listeners_.begin(), listeners_.end(), [](const auto& l) { return l->id != 0; }));
}

}  // namespace vl
