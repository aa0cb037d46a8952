#include "game/digging/mesh_particles_rb_affector.h"

#include <glm/geometric.hpp>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/physics/rigidbody.h"
#include "game/digging/mesh_particles.h"
#include "game/digging/physics_switcher.h"
#include "game/digging/vehicle/player.h"
#include "game/digging/vehicle/player_controller.h"
#include "game/digging/vehicle/player_logic.h"

namespace game {
namespace {

// The vehicle's holder for pieces that settled in the shovel; nullptr without a vehicle.
vl::Transform* VehiclePieceHolder() {
  if (!PlayerLogic::Instance) return nullptr;
  Player* player = PlayerLogic::Instance->player();
  PlayerController* controller = player ? player->Controller.Get() : nullptr;
  vl::GameObject* holder = controller ? controller->meshParticlesMassHolderTrans.Get() : nullptr;
  return holder ? &holder->transform() : nullptr;
}

}  // namespace

void MeshParticlesRBAffector::Awake() {
  if (!meshParticles) meshParticles = gameObject().GetComponent<MeshParticles>();
  if (!physicsSwitcher) physicsSwitcher = gameObject().GetComponent<PhysicsSwitcher>();
  MakeTimers();
}

void MeshParticlesRBAffector::MakeTimers() {
  if (isStarted) return;
  autoDisableTimer = Timer(autoDisableTime);
  autoSolidTimer = Timer(autoSolidTime);
  isStarted = true;
}

void MeshParticlesRBAffector::Start() { MakeTimers(); }

void MeshParticlesRBAffector::SetIsInsideShovel(bool inside, bool force) {
  if (!force && inside == isMeshParticleInsideShovel) return;
  isMeshParticleInsideShovel = inside;
  if (inside) {
    if (physicsSwitcher) physicsSwitcher->SetPhysicsEnabled(true, false);
    isNeedAutoDisable = false;
    isNeedAutoSolid = true;
  } else {
    isNeedAutoSolid = false;
  }
}

void MeshParticlesRBAffector::OnEnable() {
  MakeTimers();
  autoDisableTimer.Reload();
  autoSolidTimer.Reload();
  isCollisionsWithShovelEnabled = true;
  settledLoose_ = false;
  SetIsInsideShovel(true, true);
  if (!initParentTrans) {
    vl::Transform* parent = transform().parent();
    if (parent) initParentTrans = &parent->gameObject();
  }
}

void MeshParticlesRBAffector::Update() {
  const float dt = static_cast<float>(engine().time().deltaTime);
  if (isNeedAutoDisable) {
    autoDisableTimer.Update(dt);
    if (autoDisableTimer.IsFinish()) {
      if (physicsSwitcher) physicsSwitcher->SetPhysicsEnabled(false, false);
      isNeedAutoDisable = false;
      isDisabled = true;
    }
  } else {
    autoDisableTimer.Reload();  // held full while off
  }
  if (!isNeedAutoSolid) return;
  autoSolidTimer.Update(dt);
  if (!autoSolidTimer.IsFinish()) return;
  vl::Transform* weldOnto = nullptr;
  if (isCollisionsWithShovelEnabled) {
    // Only what settled at the vehicle rides with it: a piece left lying metres away would otherwise slide
    // along beside the vehicle, and the holder's body would grow to cover everything around it.
    weldOnto = VehiclePieceHolder();
    if (weldOnto && glm::distance(weldOnto->position(), transform().position()) > holderReach)
      weldOnto = nullptr;
    if (weldOnto) transform().SetParent(weldOnto, true);
    settledLoose_ = weldOnto == nullptr && VehiclePieceHolder() != nullptr;
    isCollisionsWithShovelEnabled = false;
  }
  if (physicsSwitcher) {
    physicsSwitcher->SetPhysicsEnabled(false, false);
    if (!settledLoose_) physicsSwitcher->SetIsSolid(true, false);
  }
  isSolid = !settledLoose_;
  // Frozen under the holder, the piece rides as part of the holder's body: one moving object for the
  // whole pile instead of one per piece. The weld ends by itself when the piece is simulated again or
  // leaves (is returned, converted, destroyed).
  if (weldOnto)
    if (auto* holderBody = weldOnto->gameObject().GetComponent<vl::Rigidbody>())
      if (auto* body = gameObject().GetComponent<vl::Rigidbody>()) body->WeldTo(*holderBody);
}

VL_REGISTER(MeshParticlesRBAffector) {
  vl::ComponentClass<MeshParticlesRBAffector>("MeshParticlesRBAffector")
      .Field("meshParticles", &MeshParticlesRBAffector::meshParticles)
      .Field("physicsSwitcher", &MeshParticlesRBAffector::physicsSwitcher)
      .Field("autoDisableTime", &MeshParticlesRBAffector::autoDisableTime)
      .Field("autoSolidTime", &MeshParticlesRBAffector::autoSolidTime)
      .Field("holderReach", &MeshParticlesRBAffector::holderReach)
      .Field("isNeedAutoDisable", &MeshParticlesRBAffector::isNeedAutoDisable)
      .Field("isNeedAutoSolid", &MeshParticlesRBAffector::isNeedAutoSolid)
      .Field("isCollisionsWithShovelEnabled", &MeshParticlesRBAffector::isCollisionsWithShovelEnabled);
}

}  // namespace game
