#pragma once
// The figures of the idle buildings. A worker of the generator walks a carrying loop (grab path with a load,
// go-back path empty) once it is unlocked by an upgrade level; a cleaner figure only appears. Locked figures
// hide their model (and a worker its sand stack). Unlocking is never undone.
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace vl {
class GameObject;
}

namespace game {

class Animator;
class MoveByPath;

class Unit : public vl::Component {
 public:
  vl::Ref<Animator> animator;
};

class UnitWorker : public Unit {
 public:
  static constexpr const char* kWalkCarrying = "Walk_Carrying";
  static constexpr const char* kWalkEmpty = "Walk_Empty";

  vl::Ref<MoveByPath> moveByPath;
  vl::Ref<vl::GameObject> anchoredSandStack;  // the load it carries, shown while unlocked
  vl::Ref<vl::GameObject> modelTrans;
  vl::Ref<vl::GameObject> grabToPathTrans;  // points from the stacks to the building, walked carrying
  vl::Ref<vl::GameObject> goBackPathTrans;  // points back, walked empty
  bool isUnlocked = false;
  bool isCarrying = false;

  void Unlock() { isUnlocked = true; }
  void SetIsCarrying(bool carrying) { isCarrying = carrying; }
  bool GetIsUnlocked() const { return isUnlocked; }

  void Update() override;
};

class UnitCleaner : public Unit {
 public:
  vl::Ref<vl::GameObject> modelTrans;
  bool isUnlocked = false;

  void Unlock() { isUnlocked = true; }
  bool GetIsUnlocked() const { return isUnlocked; }

  void Update() override;
};

}  // namespace game
