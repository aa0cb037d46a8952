#pragma once
// Designer-chosen event senders: a component that implements IEventSender raises something when Send is
// called. Other components hold one as a plain component reference (OnLowSpeed of the vehicle controller)
// and reach the interface through AsEventSender.
#include "engine/core/component.h"
#include "engine/time/timer_service.h"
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

// Raises its event with a flag; Send() raises it with true.
class CustomBoolSender : public vl::Component, public IEventSender {
 public:
  EventKey _eventName;
  void Send(bool flag);
  void Send() override { Send(true); }
};

// Raises its event at most once per _interval seconds, however often it is asked: a hint shown every frame
// the vehicle stands at a full load box reaches the bus once a second.
class IntervalCustomVoidSender : public vl::Component, public IEventSender {
 public:
  EventKey _eventName{"Show_Upgrade_Notification"};
  float _interval = 1.0f;
  void Send() override;
  bool IsWaiting() const { return waiting_; }
  void OnDisable() override { waiting_ = false; }  // the timer goes with the disable

 private:
  vl::TimerHandle timer_;
  bool waiting_ = false;
};

}  // namespace game
