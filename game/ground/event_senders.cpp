/*
 * Raises named bus events on request, with an empty name raising nothing, and the interval variant
 * drops requests until its timer has run out.
 */
#include "game/ground/event_senders.h"

#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "game/ground/events/event_manager.h"

namespace game {

// Casts across from Component to the unrelated interface, which gives nullptr for null or for a
// component that isn't a sender.
IEventSender* AsEventSender(vl::Component* component) { return dynamic_cast<IEventSender*>(component); }

void CustomVoidSender::Send() {
  if (!_eventName.empty()) EventManager::Invoke(_eventName);
}

void CustomBoolSender::Send(bool flag) {
  if (!_eventName.empty()) EventManager::Invoke<bool>(_eventName, flag);
}

void IntervalCustomVoidSender::Send() {
  if (waiting_) return;
  if (!_eventName.empty()) EventManager::Invoke(_eventName);
  // Tested after the event because a listener may have disabled this sender meanwhile. The negated
  // comparison also turns away a NaN interval.
  if (!isActiveAndEnabled() || !(_interval > 0.0f)) return;
  waiting_ = true;
  timer_ = vl::TimerService::Of(scene()).Delay(*this, _interval, [this] { waiting_ = false; });
}

VL_REGISTER(CustomVoidSender) {
  vl::ComponentClass<CustomVoidSender>("CustomVoidSender").Field("_eventName", &CustomVoidSender::_eventName);
  vl::ComponentClass<CustomBoolSender>("CustomBoolSender").Field("_eventName", &CustomBoolSender::_eventName);
  vl::ComponentClass<IntervalCustomVoidSender>("IntervalCustomVoidSender")
      .Field("_eventName", &IntervalCustomVoidSender::_eventName)
      .Field("_interval", &IntervalCustomVoidSender::_interval);
}

}  // namespace game
