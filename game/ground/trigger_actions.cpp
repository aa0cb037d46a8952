/*
 * Carries out the wired actions by resolving each reference when it fires and sending to it if it
 * is an event sender. Because these actions are senders themselves, a series can hold other series
 * or flag actions.
 */
#include "game/ground/trigger_actions.h"

#include "engine/core/game_object.h"
#include "engine/core/registry.h"

namespace game {

void BoolAction::Fire(bool flag) {
  // Set before sending, so an action that reads LastFlag sees the new value.
  LastFlag = flag;
  if (IEventSender* action = AsEventSender((flag ? _enabledAction : _disabledAction).Get())) action->Send();
}

void SeriesAction::Fire() {
  for (const vl::Ref<vl::Component>& action : _actions)
    if (IEventSender* sender = AsEventSender(action.Get())) sender->Send();
}

void SetActiveAction::Fire() {
  if (vl::GameObject* object = _object.Get()) object->SetActive(_value);
}

VL_REGISTER(TriggerActions) {
  vl::ComponentClass<BoolAction>("BoolAction")
      .Field("_enabledAction", &BoolAction::_enabledAction)
      .Field("_disabledAction", &BoolAction::_disabledAction)
      .Field("LastFlag", &BoolAction::LastFlag);
  vl::ComponentClass<SeriesAction>("SeriesAction").Field("_actions", &SeriesAction::_actions);
  vl::ComponentClass<SetActiveAction>("SetActiveAction")
      .Field("_object", &SetActiveAction::_object)
      .Field("_value", &SetActiveAction::_value);
}

}  // namespace game
