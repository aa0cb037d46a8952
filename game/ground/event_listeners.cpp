/*
 * Connects named bus events to response lists set in data. Each listener puts its registrations in
 * an EventDisposal and drops them on disable. The staged listener also waits for its first
 * AwakeAsync before registering, while the others register on every enable.
 */
#include "game/ground/event_listeners.h"

#include "engine/core/registry.h"
#include "game/ground/events/event_manager.h"
#include "game/ground/trigger_actions.h"

namespace game {

void CustomVoidListener::Register() {
  // AwakeAsync and OnEnable both lead here; with the flag, three level builds in a row still leave
  // one registration.
  if (registered_ || _eventName.empty()) return;
  registered_ = true;
  EventManager::Add(_eventName, MakeCallback<&CustomVoidListener::OnEvent>(this)).AddTo(events_);
}

void CustomVoidListener::AwakeAsync() {
  AsyncMono::AwakeAsync();
  awakened_ = true;
  Register();
}

void CustomVoidListener::OnEnable() {
  // An enable that comes before the first stage registers nothing, and AwakeAsync does it then.
  if (awakened_) Register();
}

void CustomVoidListener::OnDisable() {
  events_.Dispose();
  // Without this reset the guard in Register would turn the next enable away and the listener
  // would stay silent.
  registered_ = false;
}

void CustomVoidListener::OnEvent() {
  Callback.Invoke();
  FireAll(_callback);
}

void CompositeCustomVoidListener::OnEnable() {
  for (CustomVoidEventRecord& record : _events) {
    if (record.EventName.empty()) continue;
    // The lambda holds a pointer into _events, so that vector must not be resized while the
    // component is enabled.
    const std::vector<vl::Ref<vl::Component>>* response = &record.Response;
    EventManager::Add(record.EventName, Callback<void()>([response] { FireAll(*response); })).AddTo(events_);
  }
}

template <class T>
void GenericEventListener<T>::OnEnable() {
  if (!_eventName.empty())
    EventManager::Add<T>(_eventName, MakeCallback<&GenericEventListener<T>::OnEvent>(this)).AddTo(events_);
}

template <class T>
void GenericEventListener<T>::OnEvent(T value) {
  FireAll(_callback, value);
}

// The member bodies are in this source file, so a listener for another value type needs its own
// instantiation here.
template class GenericEventListener<bool>;
template class GenericEventListener<int>;

VL_REGISTER(EventListeners) {
  vl::ComponentClass<CustomVoidListener>("CustomVoidListener")
      .Base<AsyncMono>()
      .Field("_eventName", &CustomVoidListener::_eventName)
      .Field("_callback", &CustomVoidListener::_callback);
  vl::Record<CustomVoidEventRecord>("CustomVoidEventRecord")
      .Field("EventName", &CustomVoidEventRecord::EventName)
      .Field("Response", &CustomVoidEventRecord::Response);
  vl::ComponentClass<CompositeCustomVoidListener>("CompositeCustomVoidListener")
      .Field("_events", &CompositeCustomVoidListener::_events);
  vl::ComponentClass<CustomBoolListener>("CustomBoolListener")
      .Field("_eventName", &CustomBoolListener::_eventName)
      .Field("_callback", &CustomBoolListener::_callback);
  vl::ComponentClass<CustomIntListener>("CustomIntListener")
      .Field("_eventName", &CustomIntListener::_eventName)
      .Field("_callback", &CustomIntListener::_callback);
}

}  // namespace game
