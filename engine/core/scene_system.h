#pragma once
// A scene system: engine-wide work a module does for one scene at fixed points of the frame (physics steps,
// tweens, timers, rendering), and owner-bound work it drops when a component goes away.
#include "engine/time/time.h"

namespace vl {

class Scene;
class Component;

class SceneSystem {
 public:
  virtual ~SceneSystem() = default;
  // Systems run in ascending order; ties keep the order they were added in.
  virtual int order() const { return 0; }

  virtual void OnFixedStep(Scene& scene, const Time& time) {}    // after every component's FixedUpdate
  virtual void OnAfterUpdate(Scene& scene, const Time& time) {}  // after Update and routine waits
  virtual void OnLateUpdate(Scene& scene, const Time& time) {}   // after every component's LateUpdate
  virtual void OnRender(Scene& scene, const Time& time) {}       // the render phase
  // A component stopped being enabled on an active object, or is being destroyed: drop what it owns.
  virtual void OnComponentDisabled(Component& component) {}
  virtual void OnComponentDestroyed(Component& component) {}
};

}  // namespace vl
