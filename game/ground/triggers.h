#pragma once
// Designer-wired triggers: each fires its action (any event sender, every action included) at start, every
// frame, on an input button, or on a physics contact that passes every one of its conditions.
#include <array>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/ground/events/dispose.h"

namespace vl {
class Collider;
}

namespace game {

// A condition on the collider that touched a physical trigger.
class IPhysicsCondition {
 public:
  virtual ~IPhysicsCondition() = default;
  virtual bool IsMet(const vl::Collider& other) const = 0;
};

// Holds when the touching collider's object carries _targetTag.
class TagCondition : public vl::Component, public IPhysicsCondition {
 public:
  std::string _targetTag = "Player";
  bool IsMet(const vl::Collider& other) const override;
};

// Lets the inner condition hold from its second time on: the first collider that meets it is refused, and
// every later one that meets it passes (a hint shown on the way back, not on the first pass). Without an
// inner condition every contact meets it. A contact that fails the inner condition spends nothing.
class NotFirstTimeCondition : public vl::Component, public IPhysicsCondition {
 public:
  vl::Ref<vl::Component> _condition;  // an IPhysicsCondition; empty: always met
  mutable bool _isFirstTime = true;   // asked through the const interface, as every trigger asks
  bool IsMet(const vl::Collider& other) const override;
};

// A condition on the state of the level, asked without a collider.
class ConditionBase : public vl::Component {
 public:
  virtual bool IsMet() const = 0;
};

// Holds when every one of its conditions holds (none: always): the gate of a state change.
class StateTransitionCondition : public ConditionBase {
 public:
  std::vector<vl::Ref<ConditionBase>> _conditions;
  bool IsMet() const override;
};

// Holds from the first time the CustomVoidListener on its object has heard its event.
class CustomEventInvokedCondition : public ConditionBase {
 public:
  bool IsMet() const override { return invoked_; }
  void Awake() override;
  void Reset() { invoked_ = false; }

 private:
  bool invoked_ = false;
};

// A trigger without an action (unset, gone, or no sender) says so once, naming its object, and does nothing.
void WarnNoAction(const vl::Component& trigger, bool& warned);

class TriggerBase : public vl::Component {
 public:
  vl::Ref<vl::Component> Action;
  void FireAction();

 private:
  bool warned_ = false;
};

class StartTrigger : public TriggerBase {
 public:
  void Start() override { FireAction(); }
};

class UpdateTrigger : public TriggerBase {
 public:
  void Update() override { FireAction(); }
};

class ButtonTrigger : public TriggerBase {
 public:
  enum class Mode { Up = 0, Down = 1, Hold = 2 };
  std::string _buttonName = "Fire 1";
  Mode _mode = Mode::Up;
  void Update() override;
};

// Never fires: each physics step it counts the colliders overlapping its box, _size (metres, scaled with
// its object) centred on its object and turned with it.
class BoxTrigger : public TriggerBase {
 public:
  glm::vec3 _size{1.0f};
  void FixedUpdate() override;
  int overlapping() const { return overlapping_; }

 private:
  int overlapping_ = 0;
};

class PhysicalTriggerBase : public vl::Component {
 public:
  vl::Ref<vl::Component> _action;
  std::vector<vl::Ref<vl::Component>> _conditions;  // components that are IPhysicsCondition

  // Fires the action when no condition fails for the other collider.
  void Process(const vl::Collider& other);
  virtual void Enable() = 0;
  virtual void Disable() = 0;
  bool Passes(const vl::Collider& other) const;

 private:
  bool warned_ = false;
};

// The trigger volume is the collider on this object, made a trigger at creation.
class ColliderTriggerBase : public PhysicalTriggerBase {
 public:
  vl::Ref<vl::Collider> _collider;
  void Awake() override;
  void Enable() override;
  void Disable() override;
};

class ColliderTriggerEnterTrigger : public ColliderTriggerBase {
 public:
  void OnTriggerEnter(vl::Collider& other) override { Process(other); }
};
class ColliderTriggerExitTrigger : public ColliderTriggerBase {
 public:
  void OnTriggerExit(vl::Collider& other) override { Process(other); }
};
class ColliderTriggerStayTrigger : public ColliderTriggerBase {
 public:
  void OnTriggerStay(vl::Collider& other) override { Process(other); }
};

// Collision triggers answer only while enabled (the engine calls only enabled components).
class CollisionTriggerBase : public PhysicalTriggerBase {
 public:
  void Enable() override { SetEnabled(true); }
  void Disable() override { SetEnabled(false); }
};

class CollisionEnterTrigger : public CollisionTriggerBase {
 public:
  void OnCollisionEnter(const vl::Collision& collision) override;
};
class CollisionExitTrigger : public CollisionTriggerBase {
 public:
  void OnCollisionExit(const vl::Collision& collision) override;
};
class CollisionStayTrigger : public CollisionTriggerBase {
 public:
  void OnCollisionStay(const vl::Collision& collision) override;
};

// A holder of triggers, for designers to switch a set on and off together.
class TriggerGroup : public vl::Component {
 public:
  std::vector<vl::Ref<PhysicalTriggerBase>> _triggers;
  void EnableAll();
  void DisableAll();
};

}  // namespace game
