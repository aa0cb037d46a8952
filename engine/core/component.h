#pragma once
// Component: behaviour attached to a game object, called by the frame loop.
//
// Lifecycle, the one place it is written down:
//   Awake      once, when the object is first active in the hierarchy (for template instances: after every
//              field and reference of the whole instance is set)
//   OnEnable   each time the component becomes enabled on an active object (right after Awake the first time)
//   Start      once, before its first FixedUpdate or Update, if enabled on an active object by then
//   FixedUpdate / Update / LateUpdate   each fixed step / frame while enabled on an active object
//   OnDisable  each time it stops being enabled on an active object, and before destruction
//   OnDestroy  once, at the end of the frame in which it (or its object) was destroyed, if it was awoken
// Disabling or destroying a component cancels its routines and every delay it owns.
#include <cstdint>

#include "engine/core/object.h"

namespace vl {

class GameObject;
class Transform;
class Scene;
class Engine;
class Collider;    // defined by engine/physics
struct Collision;  // defined by engine/physics
class Routine;     // engine/time/routine.h: only the files that start routines need the coroutine machinery
using RoutineId = uint64_t;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  Scene& scene() const;
  Engine& engine() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;
  bool isAwake() const { return awoken_; }
  bool hasStarted() const { return started_; }
  bool isBeingDestroyed() const {
    return destroyNotified_;
  }                                          // OnDestroy has run; freed at the end of the frame
  uint32_t hooks() const { return hooks_; }  // HookBits of the hooks this class overrides

  // Frame hooks (see the lifecycle above). Public so the scene can tell which ones a class overrides.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // Physics contacts, delivered in the fixed step with the other object's collider.
  virtual void OnTriggerEnter(Collider& other) {}
  virtual void OnTriggerStay(Collider& other) {}
  virtual void OnTriggerExit(Collider& other) {}
  virtual void OnCollisionEnter(const Collision& collision) {}
  virtual void OnCollisionStay(const Collision& collision) {}
  virtual void OnCollisionExit(const Collision& collision) {}

  // The application window gained or lost focus; the application was paused (minimised) or resumed.
  virtual void OnApplicationFocus(bool hasFocus) {}
  virtual void OnApplicationPause(bool paused) {}

  // Runs the routine's first segment now; later segments follow its waits. Owned by this component.
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();

 private:
  friend class GameObject;
  friend class Scene;
  GameObject* owner_ = nullptr;
  uint32_t hooks_ = 0;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableNotified_ = false;  // OnEnable was called and OnDisable not yet
  bool destroyNotified_ = false;
};

}  // namespace vl
