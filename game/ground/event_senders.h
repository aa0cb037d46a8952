#pragma once
// Designer-chosen event senders: a component that implements IEventSender raises something when Send is
// called. Other components hold one as a plain component reference (OnLowSpeed of the vehicle controller)
// and reach the interface through AsEventSender.

#include "engine/core/component.h"
#include "game/ground/events/event_key.h"

namespace game {

class IEventSender {
 public:
  virtual ~IEventSender() = default;
  virtual void Send() = 0;
};

// The sender behind a component reference, or nullptr when the component is not one (or gone).
IEventSender* AsEventSender(vl::Component* component);

// Raises its event (no argument) on the event bus.
class CustomVoidSender : public vl::Component, public IEventSender {
 public:
  EventKey _eventName;  // "" raises nothing
  void Send() override;
};

}  // namespace game
