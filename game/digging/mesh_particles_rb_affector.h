#pragma once
// MeshParticlesRBAffector: how a sand piece settles in the shovel. From the moment it is enabled (spawned)
// the piece rolls under physics; after autoSolidTime (1.22 s) it freezes as a solid body under the vehicle's
// piece holder, so it rides along with the vehicle and the newer pieces pile up on it. A piece that has
// settled farther than holderReach from the holder (it rolled off the vehicle or jumped past the shovel)
// freezes where it lies instead, as a loose piece: a trigger, like the pieces the auto-freeze leaves lying
// about, so the vehicle drives through it. With auto-disable on, physics also goes off after autoDisableTime
// (1 s).
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/toolkit/timer.h"

namespace vl {
class GameObject;
}

namespace game {

class MeshParticles;
class PhysicsSwitcher;

class MeshParticlesRBAffector : public vl::Component {
 public:
  // Authored.
  vl::Ref<MeshParticles> meshParticles;
  vl::Ref<PhysicsSwitcher> physicsSwitcher;
  float autoDisableTime = 1.0f;  // seconds
  float autoSolidTime = 1.22f;   // seconds
  float holderReach = 5.0f;      // metres from the vehicle's piece holder within which a piece rides along
  bool isNeedAutoDisable = true;
  bool isNeedAutoSolid = false;
  bool isCollisionsWithShovelEnabled = true;  // cleared once the piece went under the vehicle's holder

  Timer autoDisableTimer;
  Timer autoSolidTimer;
  vl::Ref<vl::GameObject> initParentTrans;  // the parent the piece had when first enabled
  bool isDisabled = false;
  bool isSolid = false;
  bool isStarted = false;
  bool isMeshParticleInsideShovel = false;

  // Inside: physics on (not forced), auto-disable off, auto-solid on. Outside: auto-solid off. Unless
  // forced, nothing happens when the state is unchanged.
  void SetIsInsideShovel(bool inside, bool force);

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void Update() override;

 private:
  void MakeTimers();
  bool settledLoose_ = false;  // settled out of the holder's reach: frozen where it lies, not solid
};

}  // namespace game
