#pragma once
// The least of the designer-wired actions: the two the next-level panel needs. The other actions, the
// triggers and ActionBase come with the trigger toolkit; until then an action's inner actions are event
// senders (IEventSender), which every sender and these actions are.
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

// Sets an object's active state.
class SetActiveAction : public vl::Component, public IEventSender {
 public:
  vl::Ref<vl::GameObject> _object;
  bool _value = true;

  void Fire();
  void Send() override { Fire(); }
};

}  // namespace game
