#pragma once
// The least of the designer-wired actions: those the next-level gate and the tutorial need. The other
// actions, the triggers and ActionBase come with the trigger toolkit; until then an action's inner actions
// are event senders (IEventSender), which every sender and these actions are.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/ground/event_senders.h"

namespace vl {
class GameObject;
}

namespace game {

// Fires one of two actions by a flag and remembers the flag.
class BoolAction : public vl::Component, public IEventSender {
 public:
  vl::Ref<vl::Component> _enabledAction;   // an event sender, sent for true
  vl::Ref<vl::Component> _disabledAction;  // an event sender, sent for false
  bool LastFlag = false;

  void Fire(bool flag);
  void Send() override { Fire(true); }
};

// Fires each of its actions, in order.
class SeriesAction : public vl::Component, public IEventSender {
 public:
  std::vector<vl::Ref<vl::Component>> _actions;  // event senders

  void Fire();
  void Send() override { Fire(); }
};

// Sets an object's active state.
class SetActiveAction : public vl::Component, public IEventSender {
 public:
  vl::Ref<vl::GameObject> _object;
  bool _value = true;

  void Fire();
  void Send() override { Fire(); }
};

}  // namespace game
