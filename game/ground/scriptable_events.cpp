/*
 * Holds one table per event type and registers the listener and sender components with their data
 * fields. Event fields resolve a name through these tables, so equal names of one type share one
 * event.
 */
#include "game/ground/scriptable_events.h"

namespace game {

ScriptableEventAssets::Table<VoidEvent>& ScriptableEventAssets::VoidEvents() {
  // Built on the first call, so registration order does not matter; entries are never removed, so
  // event pointers held by components stay valid.
  static Table<VoidEvent> table;
  return table;
}

ScriptableEventAssets::Table<IntEvent>& ScriptableEventAssets::IntEvents() {
  static Table<IntEvent> table;
  return table;
}

ScriptableEventAssets::Table<BoolEvent>& ScriptableEventAssets::BoolEvents() {
  static Table<BoolEvent> table;
  return table;
}

VL_REGISTER(ScriptableEvents) {
  vl::ComponentClass<VoidListener>("VoidListener")
      .Field("_gameEvent", &VoidListener::_gameEvent)
      .Field("_eventResponse", &VoidListener::_eventResponse);
  vl::ComponentClass<BoolListener>("BoolListener")
      .Field("_gameEvent", &BoolListener::_gameEvent)
      .Field("_eventResponse", &BoolListener::_eventResponse);
  vl::ComponentClass<IntListener>("IntListener")
      .Field("_gameEvent", &IntListener::_gameEvent)
      .Field("_eventResponse", &IntListener::_eventResponse);
  vl::ComponentClass<VoidEventSender>("VoidEventSender").Field("_event", &VoidEventSender::_event);
}

}  // namespace game
