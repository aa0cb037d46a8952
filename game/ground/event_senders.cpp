/*
 * Raises a configured event by name and finds senders behind plain component pointers.
 */
#include "game/ground/event_senders.h"

#include "engine/core/registry.h"
#include "game/ground/events/event_manager.h"

namespace game {

// The dynamic_cast crosses between unrelated bases; a null pointer gives null.
IEventSender* AsEventSender(vl::Component* component) { return dynamic_cast<IEventSender*>(component); }

void CustomVoidSender::Send() {
  if (!_eventName.empty()) EventManager::Invoke(_eventName);
}

VL_REGISTER(CustomVoidSender) {
  vl::ComponentClass<CustomVoidSender>("CustomVoidSender").Field("_eventName", &CustomVoidSender::_eventName);
}

}  // namespace game
