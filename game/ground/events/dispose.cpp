#include "game/ground/events/dispose.h"

namespace game {

void DisposeContainer::Invoke() {
  if (removal_) removal_->Run();
}

bool DisposeContainer::IsHeld() const { return removal_ && removal_->IsHeld(); }

DisposeContainer DisposeContainer::AddTo(EventDisposal& bag) const {
  bag.Add(*this);
  return *this;
}

EventDisposal& EventDisposal::operator=(EventDisposal&& other) noexcept {
  if (this != &other) {
    Dispose();
    handles_ = std::exchange(other.handles_, {});
  }
  return *this;
}

void EventDisposal::Add(DisposeContainer handle) { handles_.push_back(std::move(handle)); }

void EventDisposal::Dispose() {
  // Front to back, each handle out of the bag before it runs: a removal that reaches back into this bag
  // (a listener disposing its owner's bag, a handle added meanwhile) sees a consistent bag. Bags hold a few
  // handles, so erasing at the front costs nothing worth a deque.
  while (!handles_.empty()) {
    DisposeContainer handle = std::move(handles_.front());
    handles_.erase(handles_.begin());
    handle.Invoke();
  }
}

DisposeContainer AddTo(DisposeContainer handle, EventDisposal& bag) { return handle.AddTo(bag); }

}  // namespace game
