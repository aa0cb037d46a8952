#pragma once
// MeshParticles: a sand piece, a small physical body of one unit of sand. It is born where the vehicle digs
// (ResourceManager::Spawn), jumps towards the shovel, lies and rolls there, and either becomes a stored unit
// when the shovel sends it to the load box (ConvertToDummy), is thrown off the shovel as loose sand, or goes
// back to its pool. Its collider carries the tag "MeshParticle"; every piece registers under its own object
// in ComponentRegistry<MeshParticles> (MeshInnerParticle registers it under child objects too), so trigger
// handlers find it from a touched collider.
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/ref.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_parameters.h"
#include "game/digging/resource_type.h"
#include "game/ground/async_mono.h"

namespace vl {
class Collider;
class GameObject;
class MeshRenderer;
class Rigidbody;
}  // namespace vl

namespace game {

class MeshParticleDummy;
class MoveToTransform;
class PhysicsSwitcher;
class ResourcesSphere;

// A piece's body and its collider.
struct RigidbodyComponent {
  vl::Ref<vl::Rigidbody> Body;
  vl::Ref<vl::Collider> Collider;
};

// Pure white, the colour a table without colours gives, shows as this sand yellow instead.
inline constexpr glm::vec4 kWhiteSandReplacement{1.0f, 0.92156863f, 0.015686275f, 1.0f};

class MeshParticles : public AsyncMono {
 public:
  // Authored.
  RigidbodyComponent Physics;      // left empty: the object's own Rigidbody and Collider
  vl::Ref<MoveToTransform> Mover;  // flies the piece when it is thrown off the shovel
  vl::Ref<vl::GameObject> Trail;   // shown only while the piece is thrown
  vl::Ref<PhysicsSwitcher> physicsSwitcher;
  vl::TweenParameters _scaleAnimation;     // kept for data; the spawn scale is set at once
  vl::Ref<vl::MeshRenderer> meshRenderer;  // shows the piece's colour
  float spawnScaleCoef = 0.33f;            // uniform scale given at spawn
  float spawnJumpForce = 3500.0f;          // newtons, applied for one physics step
  float throwCorrectionCoef = 1.4f;        // horizontal share of the jump per unit of relative vehicle speed
  bool isThrowInForwardDirection = false;
  bool isThrowInBackwardDirection = false;

  ResourceType resType = ResourceType::YELLOW;
  glm::vec4 targetColor{0.0f};  // the colour given at setup (all zero: never given)
  bool isJumping = false;       // thrown off the shovel: neither collected nor thrown again meanwhile
  vl::Ref<ResourcesSphere> jumpingOnto;  // the ball it is jumping onto, in ball mode
  float looseSeconds = 0.0f;  // seconds lying away from the shovel (LoosePiecesSweeper); 0 at set-up

  // Stores the type and activates the piece; with playAnimation it takes its spawn scale and jumps. Lists
  // it among the live pieces.
  void SetupByResourceType(ResourceType type, bool playAnimation);
  // Stores and shows the colour; pure white becomes kWhiteSandReplacement.
  void SetupColor(const glm::vec4& color);
  void PlayInitAnimations();  // Scale, then Jump
  void Scale();               // uniform scale spawnScaleCoef
  // One push for one physics step: straight up when the vehicle stands; its horizontal part grows with
  // the vehicle's speed along its forward (or back) with the direction flags.
  void Jump();
  // The push Jump gives for a vehicle facing `forward` at `speed` of its full `fullSpeed` (pure rule).
  glm::vec3 JumpForce(const glm::vec3& forward, float speed, float fullSpeed) const;
  // A unit from the unit pool in this piece's place, with its type and colour; the piece leaves the live
  // list (the caller returns it to its pool). nullptr (logged) without a unit pool.
  MeshParticleDummy* ConvertToDummy();
  void SetTrailVisible(bool visible);
  void StopTweens();

  glm::vec4 CurrentRendererColor() const;  // what the renderer shows now (white without one)
  vl::Rigidbody* body() const;
  vl::Collider* collider() const;

  void Awake() override;
  void OnDestroy() override;

 private:
  vl::Tween scaleTween_;
};

// On a child object of a piece that carries a collider of its own: the piece it belongs to. Registers that
// piece under the child's object, so a touch of the child's collider finds the piece.
class MeshInnerParticle : public vl::Component {
 public:
  vl::Ref<MeshParticles> parentMeshParticles;  // the nearest piece above when left empty

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace game
