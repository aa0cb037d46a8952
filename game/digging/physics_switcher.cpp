#include "game/digging/physics_switcher.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/components/mesh_renderer.h"

namespace game {

void PhysicsSwitcher::Awake() {
  if (!rb) rb = gameObject().GetComponent<vl::Rigidbody>();
  if (!col) col = gameObject().GetComponent<vl::Collider>();
  if (!rb || !col)
    vl::LogError("PhysicsSwitcher '" + gameObject().name() + "': no " +
                 (rb ? "col (Collider)" : "rb (Rigidbody)") + " to switch");
}

void PhysicsSwitcher::EnsureTimer() {
  if (timerMade_) return;
  autodisableTimer = Timer(autodisableTime);
  timerMade_ = true;
}

void PhysicsSwitcher::SetPhysicsEnabled(bool on, bool force) {
  if (!force && on == isPhysicsEnabled) return;
  isPhysicsEnabled = on;
  // The collider's kind follows (on: solid, off: trigger), and isSolid says so, so that a later
  // SetIsSolid(true) really makes a frozen piece solid again.
  isSolid = on;
  if (on) {
    if (col) col->SetIsTrigger(false);
    if (rb) rb->SetIsKinematic(false);
  } else {
    if (rb) rb->SetIsKinematic(true);
    if (col) col->SetIsTrigger(true);
  }
  if (isDebugEnabled && debugSprRenderer)
    debugSprRenderer->color = on ? glm::vec4(0.0f, 1.0f, 0.0f, 1.0f) : glm::vec4(1.0f, 0.0f, 0.0f, 1.0f);
}

void PhysicsSwitcher::SetIsSolid(bool solid, bool force) {
  if (!force && solid == isSolid) return;
  isSolid = solid;
  if (col) col->SetIsTrigger(!solid);
}

void PhysicsSwitcher::SetAutodisableEnabled(bool on) {
  EnsureTimer();
  isNeedAutodisable = on;
  autodisableTimer.Reload();
}

void PhysicsSwitcher::AwakeAsync() {
  if (debugHolderTrans) debugHolderTrans->SetActive(isDebugEnabled);
  const bool solid = isSolid;  // re-applying physics sets the collider kind; the solid state then wins
  SetPhysicsEnabled(isPhysicsEnabled, true);
  SetIsSolid(solid, true);
  AsyncMono::AwakeAsync();
}

void PhysicsSwitcher::OnEnable() {
  EnsureTimer();
  if (isAutodisableOnStart) {
    isNeedAutodisable = true;
    autodisableTimer.Reload();
  }
  const bool solid = isSolid;
  SetPhysicsEnabled(isPhysicsEnabled, true);
  SetIsSolid(solid, false);
}

void PhysicsSwitcher::Update() {
  // Pieces are spawned in the middle of a level and never see the staged start: the countdown runs
  // whether or not the stages have.
  if (!isNeedAutodisable) return;
  autodisableTimer.Update(static_cast<float>(engine().time().deltaTime));
  if (!autodisableTimer.IsFinish()) return;
  SetPhysicsEnabled(false, false);
  isNeedAutodisable = false;
  autodisableTimer.Reload();
}

VL_REGISTER(PhysicsSwitcher) {
  vl::ComponentClass<PhysicsSwitcher>("PhysicsSwitcher")
      .Base<AsyncMono>()
      .Field("rb", &PhysicsSwitcher::rb)
      .Field("col", &PhysicsSwitcher::col)
      .Field("debugHolderTrans", &PhysicsSwitcher::debugHolderTrans)
      .Field("debugSprRenderer", &PhysicsSwitcher::debugSprRenderer)
      .Field("isPhysicsEnabled", &PhysicsSwitcher::isPhysicsEnabled)
      .Field("isSolid", &PhysicsSwitcher::isSolid)
      .Field("autodisableTime", &PhysicsSwitcher::autodisableTime)
      .Field("isAutodisableOnStart", &PhysicsSwitcher::isAutodisableOnStart)
      .Field("isDebugEnabled", &PhysicsSwitcher::isDebugEnabled);
}

}  // namespace game
