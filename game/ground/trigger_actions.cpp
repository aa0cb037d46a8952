/*
 * Small components that each do one thing when fired, or choose which other action fires next.
 * Chains run through FireAction, which turns a component reference into an event sender and calls
 * it at once, so a whole chain finishes inside the first call unless a timer lies between. Delays,
 * cooldowns and temporary spawns use the scene's timer service. The registration at the end ties
 * type and field names to the members the actions read.
 */
#include "game/ground/trigger_actions.h"

#include "engine/assets/instantiate.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random_source.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "game/ground/events/event_manager.h"
#include "game/ground/sound_player.h"
#include "game/ground/vibration_manager.h"
#include "game/toolkit/animator.h"

namespace game {

// A reference that yields no event sender is passed over silently, so an action slot may be left
// unset.
void FireAction(const vl::Ref<vl::Component>& action) {
  if (IEventSender* sender = AsEventSender(action.Get())) sender->Send();
}

// Fires in list order while walking the caller's own vector, so no action fired from here may add
// to or remove from that list.
void FireAll(const std::vector<vl::Ref<vl::Component>>& actions) {
  for (const vl::Ref<vl::Component>& a : actions) FireAction(a);
}

void ActionBase::Fire() { vl::LogWarning("Override ActionBase!"); }

// Calling an empty std::function would throw, so an action without a callback does nothing.
void CallbackAction::Fire() {
  if (callback_) callback_();
}

// The random actions take their stream here, so Awake has to run before the first Fire.
void RandomSampleAction::Awake() { rng_ = vl::RandomSource::Global().Next("RandomSampleAction"); }
void RandomChanceAction::Awake() { rng_ = vl::RandomSource::Global().Next("RandomChanceAction"); }
void RandomPositionAction::Awake() { rng_ = vl::RandomSource::Global().Next("RandomPositionAction"); }

void RandomSampleAction::Fire() {
  // An empty list must stop here: the draw below would otherwise get the range 0 to -1 and index
  // nothing.
  if (_actions.empty()) return;
  FireAction(_actions[static_cast<size_t>(rng_.Int(0, static_cast<int>(_actions.size()) - 1))]);
}

void RandomChanceAction::Fire() {
  // The roll is one of the hundred whole numbers from 0 to 99. It is drawn on every fire, whatever
  // PercentageChance is, so changing the chance does not change how far the stream advances.
  if (Fires(PercentageChance, rng_.Int(0, 99))) FireAction(_action);
}

void OnceAction::Fire() {
  if (IsUsed) return;
  // Marked before firing, so a chain that leads back to this action stops here instead of running
  // round again.
  IsUsed = true;
  FireAction(_action);
}

// The state flips before the action fires, so whatever it sets off already sees the new one.
// Starting from false, the first fire runs _enabledAction and the second _disabledAction.
void ToggleAction::Fire() {
  const bool wasOn = IsToggled;
  IsToggled = !IsToggled;
  FireAction(wasOn ? _disabledAction : _enabledAction);
}

void BoolAction::Fire(bool flag) {
  // Stored first, so the fired action can read the flag that caused it.
  LastFlag = flag;
  FireAction(flag ? _enabledAction : _disabledAction);
}

// The action fires at the start of the cooldown, not its end: with a Delay of 2, a fire at 0
// seconds goes through, one at 1 second is dropped and not made up for, and one after the timer
// has run goes through again.
void CooldownAction::Fire() {
  if (IsInCooldown) return;
  FireAction(_action);
  // No cooldown begins for an inactive component or a Delay of 0 or less, so each fire then goes
  // through.
  if (!isActiveAndEnabled() || !(Delay > 0.0f)) return;
  IsInCooldown = true;
  cooldown_ = vl::TimerService::Of(scene()).Delay(*this, Delay, [this] { IsInCooldown = false; });
}

void DelayedAction::Fire() {
  if (!isActiveAndEnabled()) return;  // no timer could ever be dropped for it
  // Every fire starts its own timer, so three quick fires give three delayed actions. The timer is
  // tied to this component because the lambda uses it when the time is up.
  vl::TimerService::Of(scene()).Delay(*this, _delay, [this] { FireAction(_action); });
}

void ShiftSplitterAction::Fire() {
  vl::Input* input = engine().Get<vl::Input>();
  // The button is read at the moment of firing; without an input service the standard action is
  // chosen.
  FireAction(input && input->Held(kShiftButton) ? _shiftAction : _standardAction);
}

void SetActiveAction::Fire() {
  if (vl::GameObject* object = _object.Get()) object->SetActive(_value);
}

void DestroyObjectAction::Fire() {
  if (vl::GameObject* object = _object.Get()) object->scene().Destroy(*object);
}

// Each object is destroyed through its own scene, and references that no longer resolve are
// skipped.
void DestroyObjectsAction::Fire() {
  for (const vl::Ref<vl::GameObject>& ref : _objects)
    if (vl::GameObject* object = ref.Get()) object->scene().Destroy(*object);
}

void SpawnTemplateAction::Fire() {
  vl::Transform& self = transform();
  vl::GameObject* spawned = vl::Instantiate(_template, scene(), _attachToSelf ? &self : nullptr,
                                            self.position(), self.rotation());
  // Set even when nothing was spawned, so it never goes on pointing at the result of an earlier
  // fire.
  lastSpawned_ = spawned;
  if (!spawned || !IsTemporary) return;
  // The timer holds a reference, not a raw pointer, so an instance already destroyed by other
  // means is simply passed over.
  vl::Ref<vl::GameObject> ref(spawned);
  // Not owned by the action: a temporary instance goes on time even when the action is gone first.
  vl::TimerService::Of(scene()).Delay(TemporaryLifespan, [ref] {
    if (vl::GameObject* object = ref.Get()) object->scene().Destroy(*object);
  });
}

// Without a target the action moves its own object. The position is local, so the limits are
// relative to the target's parent.
void RandomPositionAction::Fire() {
  vl::GameObject* target = _target.Get() ? _target.Get() : &gameObject();
  vl::RandomStream& rng = rng_;
  glm::vec3 p;
  for (int axis = 0; axis < 3; ++axis) {
    const float lo = _positionMin[axis], hi = _positionMax[axis];
    // An axis whose minimum is not below its maximum is fixed at the minimum and draws nothing:
    // from (0, 2, 0) to (5, 2, 0), x is random between 0 and 5, y is 2 and z is 0.
    p[axis] = lo < hi ? rng.Range(lo, hi) : lo;
  }
  target->transform().SetLocalPosition(p);
}

// Stops game time and leaves Update to start it again. With 3 frames the counter goes 3, 2, 1, 0
// and the third Update sets the scale to 1; firing again meanwhile restarts the count. The
// countdown is in frames because scaled time stands still during the pause.
void HitPauseAction::Fire() {
  _counter = _framesToPause;
  if (_counter > 0) engine().time().timeScale = 0.0;
}

void HitPauseAction::Update() {
  if (_counter <= 0) return;
  if (--_counter == 0) engine().time().timeScale = 1.0;
}

void PlaySoundAction::Fire() { SoundPlayer::PlaySoundFx(_clipName); }

void QueueAnimationAction::Fire() {
  // Does nothing when the animator reference is unset or its animator is gone.
  if (Animator* animator = _animation.Get()) animator->Play(_animationName);
}

void DebugAction::Fire() { vl::Log("Action is firing on " + gameObject().name()); }

void SendCustomEventAction::Fire() {
  // An empty event name counts as not set up, and no event is sent.
  if (!_eventName.empty()) EventManager::Invoke(_eventName);
}

void VibrateAction::Fire() { VibrationManager::Vibrate(_type); }

// The strings are the names the registry knows, separate from the C++ identifiers: a member can be
// renamed freely, but changing a string breaks any lookup by the old one. Each derived action
// names ActionBase as its base.
VL_REGISTER(TriggerActions) {
  vl::ComponentClass<ActionBase>("ActionBase");
  vl::ComponentClass<CallbackAction>("CallbackAction").Base<ActionBase>();
  vl::ComponentClass<SeriesAction>("SeriesAction").Base<ActionBase>().Field("_actions", &SeriesAction::_actions);
  vl::ComponentClass<RandomSampleAction>("RandomSampleAction")
      .Base<ActionBase>()
      .Field("_actions", &RandomSampleAction::_actions);
  vl::ComponentClass<RandomChanceAction>("RandomChanceAction")
      .Base<ActionBase>()
      .Field("PercentageChance", &RandomChanceAction::PercentageChance)
      .Field("_action", &RandomChanceAction::_action);
  // IsUsed is registered along with the settings, as are IsToggled and LastFlag below, so an
  // action can be set up as already used or switched on.
  vl::ComponentClass<OnceAction>("OnceAction")
      .Base<ActionBase>()
      .Field("_action", &OnceAction::_action)
      .Field("IsUsed", &OnceAction::IsUsed);
  vl::ComponentClass<ToggleAction>("ToggleAction")
      .Base<ActionBase>()
      .Field("IsToggled", &ToggleAction::IsToggled)
      .Field("_enabledAction", &ToggleAction::_enabledAction)
      .Field("_disabledAction", &ToggleAction::_disabledAction);
  vl::ComponentClass<BoolAction>("BoolAction")
      .Base<ActionBase>()
      .Field("_enabledAction", &BoolAction::_enabledAction)
      .Field("_disabledAction", &BoolAction::_disabledAction)
      .Field("LastFlag", &BoolAction::LastFlag);
  // Only the settings are registered; whether a cooldown is running is left out, as its end
  // depends on a live timer.
  vl::ComponentClass<CooldownAction>("CooldownAction")
      .Base<ActionBase>()
      .Field("Delay", &CooldownAction::Delay)
      .Field("_action", &CooldownAction::_action);
  vl::ComponentClass<DelayedAction>("DelayedAction")
      .Base<ActionBase>()
      .Field("_delay", &DelayedAction::_delay)
      .Field("_action", &DelayedAction::_action);
  vl::ComponentClass<ShiftSplitterAction>("ShiftSplitterAction")
      .Base<ActionBase>()
      .Field("_shiftAction", &ShiftSplitterAction::_shiftAction)
      .Field("_standardAction", &ShiftSplitterAction::_standardAction);
  vl::ComponentClass<SetActiveAction>("SetActiveAction")
      .Base<ActionBase>()
      .Field("_object", &SetActiveAction::_object)
      .Field("_value", &SetActiveAction::_value);
  vl::ComponentClass<DestroyObjectAction>("DestroyObjectAction")
      .Base<ActionBase>()
      .Field("_object", &DestroyObjectAction::_object);
  vl::ComponentClass<DestroyObjectsAction>("DestroyObjectsAction")
      .Base<ActionBase>()
      .Field("_objects", &DestroyObjectsAction::_objects);
  vl::ComponentClass<SpawnTemplateAction>("SpawnTemplateAction")
      .Base<ActionBase>()
      .Field("_template", &SpawnTemplateAction::_template)
      .Field("_attachToSelf", &SpawnTemplateAction::_attachToSelf)
      .Field("IsTemporary", &SpawnTemplateAction::IsTemporary)
      .Field("TemporaryLifespan", &SpawnTemplateAction::TemporaryLifespan);
  vl::ComponentClass<RandomPositionAction>("RandomPositionAction")
      .Base<ActionBase>()
      .Field("_target", &RandomPositionAction::_target)
      .Field("_positionMin", &RandomPositionAction::_positionMin)
      .Field("_positionMax", &RandomPositionAction::_positionMax);
  vl::ComponentClass<HitPauseAction>("HitPauseAction")
      .Base<ActionBase>()
      .Field("_framesToPause", &HitPauseAction::_framesToPause);
  vl::ComponentClass<PlaySoundAction>("PlaySoundAction")
      .Base<ActionBase>()
      .Field("_clipName", &PlaySoundAction::_clipName);
  vl::ComponentClass<QueueAnimationAction>("QueueAnimationAction")
      .Base<ActionBase>()
      .Field("_animation", &QueueAnimationAction::_animation)
      .Field("_animationName", &QueueAnimationAction::_animationName);
  vl::ComponentClass<SendResponseAction>("SendResponseAction")
      .Base<ActionBase>()
      .Field("_onFire", &SendResponseAction::_onFire);
  vl::ComponentClass<DebugAction>("DebugAction").Base<ActionBase>();
  vl::ComponentClass<SendCustomEventAction>("SendCustomEventAction")
      .Base<ActionBase>()
      .Field("_eventName", &SendCustomEventAction::_eventName);
  vl::ComponentClass<VibrateAction>("VibrateAction").Base<ActionBase>().Field("_type", &VibrateAction::_type);
}

}  // namespace game
