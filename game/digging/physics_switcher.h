#pragma once
// PhysicsSwitcher: switches a sand piece's body between simulated (a solid collider, falling and rolling)
// and frozen (kinematic, its collider a trigger), and freezes it by itself a while after it was enabled
// (the auto-freeze), so pieces that came to rest stop costing the physics step.
//
// Both setters do nothing when the state is unchanged unless forced. Switching physics sets the collider's
// kind with it (on: solid, off: trigger, and isSolid follows); SetIsSolid then switches only the collider,
// so "physics off, solid on" gives a frozen body that others still rest on.
#include "engine/core/ref.h"
#include "game/ground/async_mono.h"
#include "game/toolkit/timer.h"

namespace vl {
class Collider;
class GameObject;
class MeshRenderer;
class Rigidbody;
}  // namespace vl

namespace game {

class PhysicsSwitcher : public AsyncMono {
 public:
  // Authored.
  vl::Ref<vl::Rigidbody> rb;
  vl::Ref<vl::Collider> col;
  vl::Ref<vl::GameObject> debugHolderTrans;    // debug marker, shown only with isDebugEnabled
  vl::Ref<vl::MeshRenderer> debugSprRenderer;  // turns green (physics on) or red (off)
  bool isPhysicsEnabled = true;
  bool isSolid = true;
  float autodisableTime = 1.0f;  // seconds from enabling to the auto-freeze
  bool isAutodisableOnStart = true;
  bool isDebugEnabled = false;

  bool isNeedAutodisable = false;  // the auto-freeze is armed
  Timer autodisableTimer;

  void SetPhysicsEnabled(bool on, bool force = false);
  void SetIsSolid(bool solid, bool force = false);
  void SetAutodisableEnabled(bool on);  // arms or disarms the auto-freeze and restarts its countdown

  void Awake() override;  // the body and collider of the object when left unset
  void AwakeAsync() override;
  void OnEnable() override;
  void Update() override;

 private:
  void EnsureTimer();
  bool timerMade_ = false;
};

}  // namespace game
