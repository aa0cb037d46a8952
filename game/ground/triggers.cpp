/*
 * Turns game moments into fired actions. Start, frame and button triggers fire directly, while a
 * physics contact goes through Process, which first puts the other collider to the trigger's
 * conditions. Both routes check that the action is an event sender, warn once per trigger when it
 * is not, and end in the free FireAction. Conditions on level state take no collider and are asked
 * through IsMet. The registration block at the end gives the engine the names of the components
 * and their designer-set fields.
 */
#include "game/ground/triggers.h"

#include <array>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_system.h"
#include "game/ground/event_listeners.h"
#include "game/ground/trigger_actions.h"

namespace game {

bool TagCondition::IsMet(const vl::Collider& other) const { return other.gameObject().CompareTag(_targetTag); }

// Asking changes the answer: the first contact that gets past the inner condition is used up. With
// contacts that fail, meet and meet the inner condition, the results are false, false, true.
bool NotFirstTimeCondition::IsMet(const vl::Collider& other) const {
  // A component that is no IPhysicsCondition casts to null and counts as met, just like an empty
  // reference.
  const auto* inner = dynamic_cast<const IPhysicsCondition*>(_condition.Get());
  if (inner && !inner->IsMet(other)) return false;
  if (_isFirstTime) {
    _isFirstTime = false;
    return false;
  }
  return true;
}

bool StateTransitionCondition::IsMet() const {
  // An entry that resolves to null is skipped, not failed, so a lost condition does not hold the
  // transition back.
  for (const vl::Ref<ConditionBase>& c : _conditions)
    if (const ConditionBase* condition = c.Get(); condition && !condition->IsMet()) return false;
  return true;
}

void CustomEventInvokedCondition::Awake() {
  // The listener is looked up only here, so it must already be on the object; without one the
  // condition stays false. Once set, the flag holds until Reset.
  if (CustomVoidListener* listener = gameObject().GetComponent<CustomVoidListener>())
    listener->Callback.Add(Callback<void()>([this] { invoked_ = true; }));
}

// The flag belongs to the calling trigger, so each component warns for itself, and an
// UpdateTrigger does not log every frame. It is not cleared here, so an action lost a second time
// goes unreported.
void WarnNoAction(const vl::Component& trigger, bool& warned) {
  if (warned) return;
  warned = true;
  vl::LogWarning(trigger.gameObject().name() + ": a trigger without an action fires nothing");
}

void TriggerBase::FireAction() {
  if (!AsEventSender(Action.Get())) return WarnNoAction(*this, warned_);
  // The qualifier is needed: inside the class the plain name finds this member, which takes no
  // argument and hides the free function.
  game::FireAction(Action);
}

void ButtonTrigger::Update() {
  const vl::Input* input = engine().Get<vl::Input>();
  if (!input) return;
  // Any mode other than Down or Hold is treated as Up.
  const bool fire = _mode == Mode::Down   ? input->Down(_buttonName)
                    : _mode == Mode::Hold ? input->Held(_buttonName)
                                          : input->Up(_buttonName);
  if (fire) FireAction();
}

void BoxTrigger::FixedUpdate() {
  // 64 is far more than a designer's box holds in our levels; beyond it the count stops there.
  std::array<vl::Collider*, 64> found{};
  const vl::Transform& t = transform();
  // Half extents must not be negative, and a mirrored object has a negative scale: size 2 at scale
  // -3 gives |-6| * 0.5 = 3.
  const glm::vec3 half = glm::abs(_size * t.lossyScale()) * 0.5f;
  overlapping_ = vl::PhysicsSystem::Of(scene()).OverlapBox(t.position(), half, t.rotation(), found);
}

// Conditions are asked in list order and the first failure ends the search. The order matters with
// a NotFirstTimeCondition: a failing condition before it keeps its first time unspent, one after
// it does not. Null entries and components of other kinds are skipped, and an empty list passes.
bool PhysicalTriggerBase::Passes(const vl::Collider& other) const {
  for (const vl::Ref<vl::Component>& ref : _conditions) {
    const auto* condition = dynamic_cast<const IPhysicsCondition*>(ref.Get());
    if (condition && !condition->IsMet(other)) return false;
  }
  return true;
}

void PhysicalTriggerBase::Process(const vl::Collider& other) {
  // Conditions come before the action check, so the warning appears only on a contact that would
  // have fired, and a NotFirstTimeCondition is spent even when the action is missing.
  if (!Passes(other)) return;
  if (!AsEventSender(_action.Get())) return WarnNoAction(*this, warned_);
  game::FireAction(_action);
}

void ColliderTriggerBase::Awake() {
  // A collider set by the designer wins over the one found on this object. With neither, Enable
  // and Disable do nothing.
  if (!_collider.Get()) _collider = gameObject().GetComponent<vl::Collider>();
  if (vl::Collider* c = _collider.Get()) c->SetIsTrigger(true);
}

void ColliderTriggerBase::Enable() {
  // This switches the collider, not the component, so anything else relying on the same collider
  // is switched with it.
  if (vl::Collider* c = _collider.Get()) c->SetEnabled(true);
}

void ColliderTriggerBase::Disable() {
  if (vl::Collider* c = _collider.Get()) c->SetEnabled(false);
}

void CollisionEnterTrigger::OnCollisionEnter(const vl::Collision& collision) {
  if (collision.collider) Process(*collision.collider);
}
void CollisionExitTrigger::OnCollisionExit(const vl::Collision& collision) {
  if (collision.collider) Process(*collision.collider);
}
void CollisionStayTrigger::OnCollisionStay(const vl::Collision& collision) {
  if (collision.collider) Process(*collision.collider);
}

void TriggerGroup::EnableAll() {
  // Enable is virtual: a collider trigger switches its collider and a collision trigger switches
  // itself, so one group can hold both kinds.
  for (const vl::Ref<PhysicalTriggerBase>& t : _triggers)
    if (PhysicalTriggerBase* trigger = t.Get()) trigger->Enable();
}

void TriggerGroup::DisableAll() {
  for (const vl::Ref<PhysicalTriggerBase>& t : _triggers)
    if (PhysicalTriggerBase* trigger = t.Get()) trigger->Disable();
}

namespace {
// For triggers without a _collider field. The template keyword before Base is required because the
// builder's type depends on T.
template <class T>
void PhysicalTrigger(const char* name) {
  vl::ComponentClass<T>(name)
      .template Base<PhysicalTriggerBase>()
      .Field("_action", &T::_action)
      .Field("_conditions", &T::_conditions);
}
template <class T>
void ColliderTrigger(const char* name) {
  vl::ComponentClass<T>(name)
      .template Base<PhysicalTriggerBase>()
      .Field("_action", &T::_action)
      .Field("_conditions", &T::_conditions)
      .Field("_collider", &T::_collider);
}
}  // namespace

VL_REGISTER(Triggers) {
  vl::ComponentClass<TagCondition>("TagCondition").Field("_targetTag", &TagCondition::_targetTag);
  vl::ComponentClass<NotFirstTimeCondition>("NotFirstTimeCondition")
      .Field("_condition", &NotFirstTimeCondition::_condition)
      .Field("_isFirstTime", &NotFirstTimeCondition::_isFirstTime);
  vl::ComponentClass<StateTransitionCondition>("StateTransitionCondition")
      .Field("_conditions", &StateTransitionCondition::_conditions);
  // No field is registered: whether the event was heard is runtime state only.
  vl::ComponentClass<CustomEventInvokedCondition>("CustomEventInvokedCondition");
  vl::ComponentClass<StartTrigger>("StartTrigger").Field("Action", &StartTrigger::Action);
  vl::ComponentClass<UpdateTrigger>("UpdateTrigger").Field("Action", &UpdateTrigger::Action);
  vl::RegisterEnum<ButtonTrigger::Mode>(
      "ButtonTriggerMode",
      {{"Up", ButtonTrigger::Mode::Up}, {"Down", ButtonTrigger::Mode::Down}, {"Hold", ButtonTrigger::Mode::Hold}});
  vl::ComponentClass<ButtonTrigger>("ButtonTrigger")
      .Field("Action", &ButtonTrigger::Action)
      .Field("_buttonName", &ButtonTrigger::_buttonName)
      .Field("_mode", &ButtonTrigger::_mode);
  vl::ComponentClass<BoxTrigger>("BoxTrigger").Field("Action", &BoxTrigger::Action).Field("_size", &BoxTrigger::_size);
  ColliderTrigger<ColliderTriggerEnterTrigger>("ColliderTriggerEnterTrigger");
  ColliderTrigger<ColliderTriggerExitTrigger>("ColliderTriggerExitTrigger");
  ColliderTrigger<ColliderTriggerStayTrigger>("ColliderTriggerStayTrigger");
  PhysicalTrigger<CollisionEnterTrigger>("CollisionEnterTrigger");
  PhysicalTrigger<CollisionExitTrigger>("CollisionExitTrigger");
  PhysicalTrigger<CollisionStayTrigger>("CollisionStayTrigger");
  vl::ComponentClass<TriggerGroup>("TriggerGroup").Field("_triggers", &TriggerGroup::_triggers);
}

}  // namespace game
