#pragma once
// Designer-wired actions. An action is a component with one operation, Fire; composite actions combine,
// delay, randomise or gate the actions they hold. Inner actions are component references to any event
// sender (IEventSender): every action is one (Send fires it), and so is every bus sender.
//
// Delays (cooldown, delayed firing, the temporary spawn) are timers of the action's own component: disabling
// or destroying it drops what is pending.
#include <functional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/template_ref.h"
#include "engine/core/component.h"
#include "engine/core/random_stream.h"
#include "engine/core/ref.h"
#include "engine/input/haptics.h"
#include "engine/time/timer_service.h"
#include "game/ground/event_senders.h"
#include "game/ground/events/event_key.h"

namespace vl {
class GameObject;
}

namespace game {

class Animator;

// One argument handed down a response list: a BoolAction receives its flag; other senders ignore it.
template <class T>
class IValueResponse {
 public:
  virtual ~IValueResponse() = default;
  virtual void Respond(T value) = 0;
};

// Fires (sends) an inner action; nothing for an unset reference or a component that is no sender.
void FireAction(const vl::Ref<vl::Component>& action);
// A response list: each entry in order.
void FireAll(const std::vector<vl::Ref<vl::Component>>& actions);
template <class T>
void FireAll(const std::vector<vl::Ref<vl::Component>>& actions, T value) {
  for (const vl::Ref<vl::Component>& a : actions) {
    if (auto* typed = dynamic_cast<IValueResponse<T>*>(a.Get()))
      typed->Respond(value);
    else
      FireAction(a);
  }
}

class ActionBase : public vl::Component, public IEventSender {
 public:
  virtual void Fire();  // logs "Override ActionBase!"
  void Send() override { Fire(); }
};

// Runs a callback that code set with Init.
class CallbackAction : public ActionBase {
 public:
  void Init(std::function<void()> callback) { callback_ = std::move(callback); }
  void Fire() override;

 private:
  std::function<void()> callback_;  // set by code only
};

class SeriesAction : public ActionBase {
 public:
  std::vector<vl::Ref<vl::Component>> _actions;
  void Fire() override { FireAll(_actions); }
};

// One of its actions, chosen uniformly at random.
class RandomSampleAction : public ActionBase {
 public:
  std::vector<vl::Ref<vl::Component>> _actions;
  void Fire() override;

  void Awake() override;

 private:
  vl::RandomStream rng_;
};

// Fires its action with a chance of PercentageChance in 100 (0 never, 100 always).
class RandomChanceAction : public ActionBase {
 public:
  int PercentageChance = 0;
  vl::Ref<vl::Component> _action;
  void Fire() override;
  static bool Fires(int percentageChance, int draw) { return draw < percentageChance; }  // draw in 0..99

  void Awake() override;

 private:
  vl::RandomStream rng_;
};

class OnceAction : public ActionBase {
 public:
  vl::Ref<vl::Component> _action;
  bool IsUsed = false;
  void Fire() override;
};

// Flips IsToggled: fires _enabledAction when it was off, _disabledAction when it was on.
class ToggleAction : public ActionBase {
 public:
  bool IsToggled = false;
  vl::Ref<vl::Component> _enabledAction;
  vl::Ref<vl::Component> _disabledAction;
  void Fire() override;
};

// Fires one of two actions by a flag and remembers the flag.
class BoolAction : public ActionBase, public IValueResponse<bool> {
 public:
  vl::Ref<vl::Component> _enabledAction;   // sent for true
  vl::Ref<vl::Component> _disabledAction;  // sent for false
  bool LastFlag = false;

  void Fire(bool flag);
  void Fire() override { Fire(true); }
  void Respond(bool value) override { Fire(value); }
};

// Fires, then ignores firings for Delay seconds.
class CooldownAction : public ActionBase {
 public:
  float Delay = 0.0f;
  vl::Ref<vl::Component> _action;
  bool IsInCooldown = false;
  void Fire() override;
  void OnDisable() override { IsInCooldown = false; }  // its timer went with the disable

 private:
  vl::TimerHandle cooldown_;
};

// Fires its action _delay seconds after each firing.
class DelayedAction : public ActionBase {
 public:
  float _delay = 1.0f;
  vl::Ref<vl::Component> _action;
  void Fire() override;
};

// _shiftAction while a shift key is held, else _standardAction.
class ShiftSplitterAction : public ActionBase {
 public:
  static constexpr const char* kShiftButton = "Shift";
  vl::Ref<vl::Component> _shiftAction;
  vl::Ref<vl::Component> _standardAction;
  void Fire() override;
};

class SetActiveAction : public ActionBase {
 public:
  vl::Ref<vl::GameObject> _object;
  bool _value = true;
  void Fire() override;
};

class DestroyObjectAction : public ActionBase {
 public:
  vl::Ref<vl::GameObject> _object;
  void Fire() override;
};

class DestroyObjectsAction : public ActionBase {
 public:
  std::vector<vl::Ref<vl::GameObject>> _objects;
  void Fire() override;
};

// An instance of _template at this object's place; temporary ones go after TemporaryLifespan seconds.
class SpawnTemplateAction : public ActionBase {
 public:
  vl::TemplateRef _template;
  bool _attachToSelf = false;
  bool IsTemporary = false;
  float TemporaryLifespan = 1.0f;
  void Fire() override;
  vl::GameObject* lastSpawned() const { return lastSpawned_.Get(); }

 private:
  vl::Ref<vl::GameObject> lastSpawned_;
};

// The target's local position, uniformly random between min and max on each axis.
class RandomPositionAction : public ActionBase {
 public:
  vl::Ref<vl::GameObject> _target;  // this object when unset
  glm::vec3 _positionMin{0.0f};
  glm::vec3 _positionMax{1.0f};
  void Fire() override;
  void Awake() override;

 private:
  vl::RandomStream rng_;
};

// Stops game time for _framesToPause frames (frames, not seconds: the pause is the same at any rate).
class HitPauseAction : public ActionBase {
 public:
  int _framesToPause = 5;
  int _counter = 0;
  void Fire() override;
  void Update() override;
};

class PlaySoundAction : public ActionBase {
 public:
  std::string _clipName;
  void Fire() override;
};

// Plays the named state of an animator (its cross-fade is the animator's).
class QueueAnimationAction : public ActionBase {
 public:
  vl::Ref<Animator> _animation;
  std::string _animationName;
  void Fire() override;
};

class SendResponseAction : public ActionBase {
 public:
  std::vector<vl::Ref<vl::Component>> _onFire;
  void Fire() override { FireAll(_onFire); }
};

class DebugAction : public ActionBase {
 public:
  void Fire() override;  // "Action is firing on " + the object's name
};

class SendCustomEventAction : public ActionBase {
 public:
  EventKey _eventName;
  void Fire() override;
};

class VibrateAction : public ActionBase {
 public:
  std::string _type = "Light";  // a haptic type name: "Selection", "Success", ..., "Heavy"
  void Fire() override;
};

}  // namespace game
