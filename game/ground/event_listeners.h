#pragma once
// Event-bus listeners wired in data: each runs a response list (component references to event senders and
// actions; a BoolAction receives a bool listener's flag) when its named bus event is raised.
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "game/ground/async_mono.h"
#include "game/ground/events/callback_list.h"
#include "game/ground/events/dispose.h"
#include "game/ground/events/event_key.h"

namespace game {

// Registers in its first stage, once: a long-lived listener meets a stage at every level build and would
// otherwise hear each event once more per build. A disabled listener drops its registration and takes it
// up again when enabled.
class CustomVoidListener : public AsyncMono {
 public:
  EventKey _eventName;
  std::vector<vl::Ref<vl::Component>> _callback;
  CallbackList<> Callback;  // code's subscription, run before the response list

  void AwakeAsync() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override { events_.Dispose(); }
  void OnEvent();
  bool IsRegistered() const { return registered_; }

 private:
  void Register();
  EventDisposal events_;
  bool awakened_ = false;
  bool registered_ = false;
};

struct CustomVoidEventRecord {
  EventKey EventName;
  std::vector<vl::Ref<vl::Component>> Response;
};

class CompositeCustomVoidListener : public vl::Component {
 public:
  std::vector<CustomVoidEventRecord> _events;
  void OnEnable() override;
  void OnDisable() override { events_.Dispose(); }

 private:
  EventDisposal events_;
};

template <class T>
class GenericEventListener : public vl::Component {
 public:
  EventKey _eventName;
  std::vector<vl::Ref<vl::Component>> _callback;
  void OnEnable() override;
  void OnDisable() override { events_.Dispose(); }
  void OnEvent(T value);

 private:
  EventDisposal events_;
};

class CustomBoolListener : public GenericEventListener<bool> {};
class CustomIntListener : public GenericEventListener<int> {};

}  // namespace game
