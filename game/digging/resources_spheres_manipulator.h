#pragma once
// Ball mode (Params isResConvertIntoBalls): pieces in the shovel roll into a growing sand ball instead of
// going to the load box; a full ball (meshParticlesCountToGroupInSnake elements) jumps back to the snake of
// balls that trails the vehicle, at most maxSpheresCount of them.
//
//   ResourcesSphere: one ball. A piece sent to it jumps onto it; on landing it paints the sphere decal where
//   it struck the ball's shell (a collider on the layer "Bridges" with a PaintableSphere), goes back to its
//   pool and counts as one element of its type (one inner sphere per type, in that type's colour). Each frame
//   the ball tweens its scale to initResSphereScale + initScale × elements × scaleChangeCoef and rolls its
//   model with the joystick. ResourcesSpheresManipulator (on the vehicle): while ball mode is on it keeps an
//   active ball in the shovel (from _sphereTemplate at activeSpherePosTrans) and sends it to the snake when
//   full. While ball mode is off, the balls it has made pour their sand into the load box as units, as far as
//   it has room and its transport is on (so what was rolled up is sold at the sale zone like any load).
#include <cstdint>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/random_stream.h"
#include "engine/core/ref.h"
#include "engine/core/template_ref.h"
#include "engine/physics/queries.h"
#include "engine/tween/tween.h"
#include "game/digging/resource_type.h"
#include "game/ground/config_check.h"

namespace vl {
class Collider;
class GameObject;
class MeshRenderer;
class Transform;
}  // namespace vl

namespace game {

class BallsSnake;
class InnerResourceSphere;
class MeshParticles;
class PlayerController;
class PlayerShovelResourcesStorage;

struct ResourceStack {
  ResourceType resType = ResourceType::YELLOW;
  int32_t elementsCount = 0;
  vl::Ref<InnerResourceSphere> connectedInnerSphere;
  glm::vec4 targetColor{0.0f};
};

class InnerResourceSphere : public vl::Component {
 public:
  vl::Ref<vl::MeshRenderer> meshRenderer;
  ResourceType resType = ResourceType::YELLOW;
  glm::vec3 initScale{1.0f};
};

class ResourcesSphere : public vl::Component, public CheckedValues {
 public:
  void CheckValues(ConfigCheck& check) override;
  // Authored.
  vl::Ref<vl::GameObject> innerSpheresHolder;    // parent of the inner spheres; the model when empty
  vl::Ref<vl::GameObject> modelTrans;            // the rolling model; this object when empty
  vl::Ref<vl::MeshRenderer> modelMeshRenderer;   // takes the first piece's colour
  float scaleChangeCoef = 0.01f;                 // scale per element
  float innerSpheresScaleChangeDuration = 0.3f;  // seconds of each growth tween
  float modelRotationDuration = 0.42f;           // kept for data
  float forwardRotationAmountAngles = 15;        // joystick axis to rolling (per second)

  // State.
  std::vector<ResourceStack> resourcesStacks;  // one per resource type met, in order of arrival
  int32_t allElementsCount = 0;
  glm::vec4 modelColor{0.0f};                 // the first piece's colour
  glm::vec3 initScale{1.0f};                  // taken at creation
  vl::Ref<BallsSnake> joining;                // the snake it jumps to once full, until it is in it
  int incoming() const { return incoming_; }  // pieces in the air towards it

  // The piece jumps onto the ball; on landing it joins it (see the header comment).
  void SendMeshParticles(MeshParticles& piece);
  // Counts `count` elements of the piece's type; with colorizeModel the ball takes the piece's colour.
  void AddResourceToStackByMeshParticles(const MeshParticles& piece, int count, bool colorizeModel);
  // Paints the sphere brush where a ray from `from` towards the ball meets its shell (the collider under it
  // on the layer "Bridges"); false when nothing was painted (no such layer, shell, paint manager or hit).
  bool PaintTrack(const glm::vec3& from, const glm::vec4& color);
  // Takes one element out (the last type's first), for pouring; false when empty.
  bool TakeElement(ResourceType& type, glm::vec4& color);
  // Empty again for its next use from the pool: no elements, no inner spheres shown, no paint, no snake.
  void ResetForReuse();
  // Made ready for the pool while the level loads: `innerSpheres` inner spheres waiting switched off, and
  // room for as many kinds of sand and for `hits` ray hits (the chain's shells and the bridges in reach).
  void PrepareForPool(int innerSpheres, size_t hits);
  // The scale the ball grows to: `base` + initScale × elements × scaleChangeCoef, per axis.
  glm::vec3 TargetScale(const glm::vec3& base) const;

  void Awake() override;
  void Update() override;

 private:
  void Land(MeshParticles& piece);
  InnerResourceSphere* MakeInnerSphere(const ResourceStack& stack);  // a spare one when there is one
  InnerResourceSphere* NewInnerSphere(const ResourceStack& stack);
  vl::Tween scaleTween_;
  glm::vec3 scaleTarget_{-1.0f};
  int incoming_ = 0;
  vl::RandomStream rng_;              // the pieces' jump durations; its own stream, taken at Awake
  vl::Ref<vl::Collider> shell_;       // the first collider under the ball, taken at Awake
  std::vector<vl::RaycastHit> hits_;  // reused by every landing
  std::vector<vl::Ref<InnerResourceSphere>> spareInner_;  // inner spheres of an earlier use, switched off
};

class ResourcesSpheresManipulator : public vl::Component, public CheckedValues {
 public:
  void CheckValues(ConfigCheck& check) override;
  // Authored.
  vl::Ref<BallsSnake> snake;                         // where full balls go
  vl::Ref<vl::GameObject> resSpheresHolder;          // parent of new balls; this object when empty
  vl::Ref<vl::GameObject> activeSpherePosTrans;      // where the active ball sits (in the shovel)
  vl::Ref<vl::GameObject> snakeStartSpherePosTrans;  // where a full ball jumps to before the snake
  vl::TemplateRef _sphereTemplate;                   // a ball; a bare sphere when empty
  int32_t maxSpheresCount = 5;  // also the pool: maxSpheresCount + 1 balls are made at Start
  // Inner spheres made with each pooled ball (one per kind of sand it takes in; more are made when needed),
  // and the room of its lists: the kinds of sand one ball meets at most on the shipped levels.
  int32_t innerSpheresPerBall = 4;
  float pourInterval = 0.05f;  // seconds between units poured into the load box
  int32_t pourPerTick = 2;     // units poured each time

  // State.
  std::vector<vl::Ref<ResourcesSphere>> resSpheresInSnake;
  vl::Ref<ResourcesSphere> activeResSphere;

  ResourcesSphere* GetActiveSphere() const { return activeResSphere.Get(); }
  // A new active ball holding `first` as its first element (the piece itself stays with the caller).
  ResourcesSphere* CreateActiveSphere(const MeshParticles& first);
  // A new, empty active ball at activeSpherePosTrans: one of the pool, or a new one when the pool is empty.
  ResourcesSphere* CreateEmptySphere();
  // A ball whose work is done goes back to the pool (switched off under the holder), or is destroyed when
  // the pool is full.
  void Release(ResourcesSphere& ball);
  size_t pooledBalls() const { return spare_.size(); }
  void SendActiveToSnake();
  int ballsMade() const { return made_; }
  int unitsPoured() const { return poured_; }

  void Start() override;  // fills the pool while the level loads
  void Update() override;

 private:
  vl::GameObject* MakeBall(vl::Transform& parent);  // from _sphereTemplate (a bare sphere without one)
  void PourIntoStorage(float dt);
  void ClearOneReservedPlace();
  vl::Ref<PlayerShovelResourcesStorage> reservedIn_;
  std::vector<vl::Ref<ResourcesSphere>> spare_;  // the pool: balls switched off, ready for use
  float pourTimer_ = 0.0f;
  int made_ = 0;
  int poured_ = 0;
};

}  // namespace game
