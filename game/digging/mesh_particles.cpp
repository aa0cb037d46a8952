/*
 * Takes a sand piece from set-up to the end of its use. Set-up resets the state of the last use,
 * activates the object, optionally scales it and pushes it according to the player's vehicle, and
 * lists it in ResourceManager; conversion to a unit or destruction takes it off that list. Awake
 * registers the piece under its game object so that it can be found from there, and
 * MeshInnerParticle does the same for a child object with the piece above it.
 */
#include "game/digging/mesh_particles.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/components/mesh_renderer.h"
#include "engine/tween/tween_system.h"
#include "game/digging/mesh_particle_dummy.h"
#include "game/digging/move_to_transform.h"
#include "game/digging/physics_switcher.h"
#include "game/digging/resource_manager.h"
#include "game/digging/resource_pools.h"
#include "game/digging/vehicle/player.h"
#include "game/digging/vehicle/player_controller.h"
#include "game/digging/vehicle/player_logic.h"
#include "game/toolkit/component_registry.h"

namespace game {

void MeshParticles::Awake() {
  if (!Physics.Body) Physics.Body = gameObject().GetComponent<vl::Rigidbody>();
  if (!Physics.Collider) Physics.Collider = gameObject().GetComponent<vl::Collider>();
  if (!meshRenderer) meshRenderer = gameObject().GetComponentInChildren<vl::MeshRenderer>(true);
  if (!Physics.Body || !Physics.Collider)
    vl::LogError("MeshParticles '" + gameObject().name() + "': Physics: no " +
                 (Physics.Body ? "Collider" : "Body (Rigidbody)") + ": the piece cannot jump or be caught");
  ComponentRegistry<MeshParticles>::Register(gameObject(), this);
}

void MeshParticles::OnDestroy() {
  StopTweens();
  ComponentRegistry<MeshParticles>::Unregister(gameObject(), this);
  ResourceManager::Remove(this);
  if (MeshParticlesPool::Instance) MeshParticlesPool::Instance->Forget(*this);
}

vl::Rigidbody* MeshParticles::body() const { return Physics.Body.Get(); }
vl::Collider* MeshParticles::collider() const { return Physics.Collider.Get(); }

void MeshParticles::SetupByResourceType(ResourceType type, bool playAnimation) {
  resType = type;
  isJumping = false;  // a piece pooled in mid-throw comes back collectable
  // A reused piece starts its loose time afresh; a time left from its last use would have it swept
  // too early.
  looseSeconds = 0.0f;
  gameObject().SetActive(true);
  if (playAnimation) PlayInitAnimations();
  ResourceManager::Add(this);
}

void MeshParticles::SetupColor(const glm::vec4& color) {
  // The comparison is exact and includes alpha: (1, 1, 1, 0.5) stays as it is. The replacement is
  // what gets stored, so a unit made from this piece takes the same yellow.
  targetColor = color == glm::vec4(1.0f) ? kWhiteSandReplacement : color;
  if (meshRenderer) meshRenderer->color = targetColor;
}

glm::vec4 MeshParticles::CurrentRendererColor() const {
  return meshRenderer ? meshRenderer->color : glm::vec4(1.0f);
}

void MeshParticles::PlayInitAnimations() {
  Scale();
  Jump();
}

void MeshParticles::Scale() { transform().SetLocalScale(glm::vec3(spawnScaleCoef)); }

glm::vec3 MeshParticles::JumpForce(const glm::vec3& forward, float speed, float fullSpeed) const {
  const glm::vec3 up(0.0f, 1.0f, 0.0f);
  // With neither direction flag set, d has no horizontal part and the vehicle's speed makes no
  // difference. With both set, forward wins.
  glm::vec3 d = up;
  if (isThrowInForwardDirection)
    d = forward + up;
  else if (isThrowInBackwardDirection)
    d = up - forward;
  // A vehicle without a full speed (a bad value) throws straight up rather than by a division by zero.
  const float h = fullSpeed > 0.0f ? speed * throwCorrectionCoef / fullSpeed * spawnJumpForce : 0.0f;
  // With the default values, a speed of 5 out of 10 gives h = 5 * 1.4 / 10 * 3500 = 2450; thrown
  // forward along a level z axis, the push is (0, 3500, 2450). At rest h is 0 and the 3500 upward
  // remains.
  return glm::vec3(d.x * h, d.y * spawnJumpForce, d.z * h);
}

void MeshParticles::Jump() {
  vl::Rigidbody* rb = body();
  if (!rb) return;
  // These values hold when there is no player or controller: speed 0 makes the horizontal part
  // zero, and a full speed of 1 keeps the division valid.
  glm::vec3 forward(0.0f, 0.0f, 1.0f);
  float speed = 0.0f, fullSpeed = 1.0f;
  if (PlayerLogic::Instance)
    if (Player* player = PlayerLogic::Instance->player()) {
      forward = player->transform().forward();
      if (PlayerController* controller = player->Controller.Get()) {
        speed = controller->currentMovementSpeed;
        fullSpeed = controller->movementSpeed;
      }
    }
  rb->AddForce(JumpForce(forward, speed, fullSpeed), vl::ForceMode::Force);
}

MeshParticleDummy* MeshParticles::ConvertToDummy() {
  if (!MeshParticleDummyPool::Instance) {
    vl::LogError("MeshParticles '" + gameObject().name() +
                 "': no MeshParticleDummyPool to turn it into a unit");
    return nullptr;
  }
  MeshParticleDummy* unit = MeshParticleDummyPool::Instance->GetObject();
  // The piece is still on the live list and unchanged here, so after a null result the caller
  // still has a working piece.
  if (!unit) return nullptr;
  // Position, type and colour are copied while the piece is still as it was in use, before the
  // caller pools it.
  unit->SetupByMeshParticles(*this);
  ResourceManager::Remove(this);
  return unit;
}

void MeshParticles::SetTrailVisible(bool visible) {
  if (Trail) Trail->SetActive(visible);
}

void MeshParticles::StopTweens() {
  scaleTween_.Kill();
  // This also ends tweens on the transform for which the piece holds no handle; in a scene without
  // a TweenSystem the step is skipped.
  if (auto* tweens = scene().GetSystem<vl::TweenSystem>()) tweens->tweens().KillAll(transform());
}

void MeshInnerParticle::Awake() {
  if (!parentMeshParticles) {
    vl::Transform* parent = transform().parent();
    // The search starts at the parent, so a MeshParticles on this same object is not picked.
    if (parent) parentMeshParticles = parent->gameObject().GetComponentInParent<MeshParticles>();
  }
  // With no piece found, nothing is registered and a lookup by this child finds no piece through
  // it.
  if (parentMeshParticles)
    ComponentRegistry<MeshParticles>::Register(gameObject(), parentMeshParticles.Get());
}

void MeshInnerParticle::OnDestroy() {
  ComponentRegistry<MeshParticles>::Unregister(gameObject(), parentMeshParticles.Get());
}

VL_REGISTER(MeshParticles) {
  vl::Record<RigidbodyComponent>("RigidbodyComponent")
      .Field("Body", &RigidbodyComponent::Body)
      .Field("Collider", &RigidbodyComponent::Collider);
  vl::ComponentClass<MeshParticles>("MeshParticles")
      .Base<AsyncMono>()
      .Field("Physics", &MeshParticles::Physics)
      .Field("Mover", &MeshParticles::Mover)
      .Field("Trail", &MeshParticles::Trail)
      .Field("physicsSwitcher", &MeshParticles::physicsSwitcher)
      .Field("_scaleAnimation", &MeshParticles::_scaleAnimation)
      .Field("meshRenderer", &MeshParticles::meshRenderer)
      .Field("spawnScaleCoef", &MeshParticles::spawnScaleCoef)
      .Field("spawnJumpForce", &MeshParticles::spawnJumpForce)
      .Field("throwCorrectionCoef", &MeshParticles::throwCorrectionCoef)
      .Field("isThrowInForwardDirection", &MeshParticles::isThrowInForwardDirection)
      .Field("isThrowInBackwardDirection", &MeshParticles::isThrowInBackwardDirection)
      .Field("resType", &MeshParticles::resType);
  vl::ComponentClass<MeshInnerParticle>("MeshInnerParticle")
      .Field("parentMeshParticles", &MeshInnerParticle::parentMeshParticles);
}

}  // namespace game
