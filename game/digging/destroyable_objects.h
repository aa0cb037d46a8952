#pragma once
// Breakable level objects (decorations, dunes) as the shovel's push volume meets them (tag
// "DestroyableObject"), and as a path-replay painter touches them:
//
//   DestroyableWithParticles   breaks with a pooled particle effect (SandParticles on the effect template),
//                              the "Destroy_Props" sound and the configured Destroy haptic, then goes
//   DestroyableExploseAparts   its parts jump apart, land, shrink, and the object goes once all have
//
// Both register in the component registry so that triggers find them from a touched collider.
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/random_stream.h"
#include "engine/core/ref.h"
#include "engine/core/template_ref.h"
#include "game/ground/async_mono.h"

namespace vl {
class GameObject;
class MeshRenderer;
class PoolService;
}  // namespace vl

namespace game {

struct GameConfig;

class DestroyableWithParticles : public ExtendedMono {
 public:
  glm::vec3 _positionOffset{0.0f};               // the effect's place relative to the object, metres
  vl::TemplateRef _spawnedEffect;                // the particle effect; pooled by its path
  float particlesAutodestroyTime = 0.5f;         // seconds before the effect returns to its pool
  vl::Ref<vl::MeshRenderer> targetMeshRenderer;  // whose colour the effect takes
  bool isChangesColorByMeshRenderer = false;
  bool isBurstCustomValueEnabled = false;    // off: the effect bursts its whole capacity
  int32_t burstCustomCount = 6;              // grains of the burst when enabled
  bool isNeedAutodestroyByCollision = true;  // the shovel's push breaks it
  bool isNeedVibrateOnDestroy = true;
  int32_t _effectPrewarmCount = 2;      // effects of this kind readied at the level's start (one lives 0.5 s)
  const GameConfig* _config = nullptr;  // the game configuration, taken at creation

  // Breaks the object: the effect at its position + _positionOffset, then (unless muted) the sound and the
  // haptic, then the object is destroyed. Without an effect template it logs "<name> _spawnedEffect critical
  // miss" and the object stays. Breaking again does nothing.
  void DestroyWithParticles(bool mute);
  vl::GameObject* lastEffect() const { return lastEffect_.Get(); }  // the effect of the break, if alive

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  vl::PoolService& EffectPool();  // the effect's pool, declared on first use
  vl::Ref<vl::GameObject> lastEffect_;
};

class DestroyableExploseAparts : public vl::Component {
 public:
  vl::Ref<vl::GameObject> explosePartsHolder;       // parent of the parts
  glm::vec2 landingPosRandLimits{-0.2f, 0.2f};      // random x and z shift of each landing, metres
  float airJumpHeight = 0.6f;                       // metres
  glm::vec2 airJumpRandHeightAddit{-0.1f, 0.2f};    // added to the height, metres
  float airJumpDuration = 0.4f;                     // seconds
  glm::vec2 airJumpRandDurationAddit{-0.1f, 0.2f};  // added to the duration, seconds
  bool isScaleOutWhenExplosed = true;
  float scaleOutDuration = 0.3f;  // seconds
  int32_t destroyedPartsCount = 0;

  bool HasParts() const;  // the holder has at least one child
  // Every part jumps apart once; the object goes when all have landed (and shrunk). Again: nothing.
  void DestroyAndExploseInnerParts();
  bool IsExploding() const { return exploded_; }

  void Awake() override;
  void Update() override;  // destroys the object once every part is done
  void OnDestroy() override;

 private:
  void PartDone() { ++destroyedPartsCount; }
  bool exploded_ = false;
  vl::RandomStream rng_;  // the landing spreads; its own stream, taken at Awake
  int partsCount_ = 0;
};

}  // namespace game
