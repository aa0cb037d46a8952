/*
 * Breaks level objects in two ways: one spawns a particle effect in the object's place and
 * destroys the object at once, the other throws its parts about and destroys it when the last one
 * is done. The first kind shares one effect pool per template path within a scene, and the effect
 * is returned by a scene timer because it outlives its object. The second kind counts finished
 * parts in tween callbacks, and its per-frame update compares that count with the number of parts.
 * Awake must run before either is broken, since it takes the configuration or the random stream
 * and registers the component.
 */
#include "game/digging/destroyable_objects.h"

#include "engine/assets/asset_database.h"
#include "engine/assets/config_store.h"
#include "engine/assets/instantiate.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/pool_service.h"
#include "engine/core/random_source.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/render/components/mesh_renderer.h"
#include "engine/time/timer_service.h"
#include "engine/tween/tween_manager.h"
#include "engine/tween/tween_system.h"
#include "game/digging/vehicle/sand_particles.h"
#include "game/ground/configs.h"
#include "game/ground/sound_player.h"
#include "game/ground/vibration_manager.h"
#include "game/toolkit/component_registry.h"

namespace game {
namespace {

float Uniform(vl::RandomStream& rng, glm::vec2 range) { return rng.Range(range.x, range.y); }

}  // namespace

// ---- DestroyableWithParticles -------------------------------------------------------------------------

vl::PoolService& DestroyableWithParticles::EffectPool() {
  // Breakables with the same template path share a pool, so only the first to ask registers it.
  // The factory holds its own copy of the template reference and therefore does not depend on this
  // component staying alive.
  vl::PoolService& pools = vl::PoolService::Of(scene());
  const std::string& id = _spawnedEffect.path;
  if (!pools.HasPool(id))
    pools.Register(id, [ref = _spawnedEffect](vl::Scene& sc) { return vl::Instantiate(ref, sc); });
  return pools;
}

// The level's first breakable readies a few effects while the level starts, so that breaking one in play
// creates nothing (outside any construction: Start, not Awake).
void DestroyableWithParticles::Start() {
  // A count of zero or less turns the prewarming off; the pool is then registered at the first
  // break.
  if (_spawnedEffect.empty() || _effectPrewarmCount <= 0) return;
  EffectPool().Prewarm(_spawnedEffect.path, _effectPrewarmCount, true);
}

void DestroyableWithParticles::DestroyWithParticles(bool mute) {
  // The object can still be called after its destruction was requested; without this test a second
  // call would spawn another effect and play the sound again.
  if (gameObject().isDestroyRequested()) return;
  if (_spawnedEffect.empty()) {
    vl::LogError(gameObject().name() + " _spawnedEffect critical miss");
    return;
  }
  vl::Scene& s = scene();
  vl::PoolService& pools = EffectPool();
  const std::string& id = _spawnedEffect.path;
  const glm::vec3 at = transform().position() + _positionOffset;
  vl::GameObject* effect = pools.Spawn(id, at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  // Recorded before the fallback below fills in the pointer, because it decides how the effect is
  // disposed of: a pooled one is despawned, an instantiated one is destroyed.
  bool pooled = effect != nullptr;
  if (!effect) {
    vl::LogWarning(gameObject().name() + " effect missing, instantiate new one");
    effect = vl::Instantiate(_spawnedEffect, s, nullptr, at);
  }
  if (effect) {
    // An effect without SandParticles emits nothing here but is still put on the timer.
    if (auto* particles = effect->GetComponent<SandParticles>()) {
      if (isChangesColorByMeshRenderer)
        if (const vl::MeshRenderer* r = targetMeshRenderer.Get()) particles->startColor = r->color;
      particles->Emit(isBurstCustomValueEnabled ? burstCustomCount : particles->capacity);
    }
    lastEffect_ = effect;
    // The effect outlives this object, so its return is the scene's timer, not one this object owns. A
    // pooled effect goes back by its id: the callback then holds two words and allocates nothing.
    if (pooled) {
      vl::PoolService* back = &pools;
      const uint64_t instance = effect->instanceId();
      vl::TimerService::Of(s).Delay(particlesAutodestroyTime,
                                    [back, instance] { back->DespawnInstance(instance); });
    } else {
      // A weak hold on the effect: if it is already gone when the timer fires, Get gives null and
      // nothing is destroyed twice.
      vl::Ref<vl::GameObject> back = effect;
      vl::TimerService::Of(s).Delay(particlesAutodestroyTime, [back] {
        if (vl::GameObject* e = back.Get()) e->scene().Destroy(*e);
      });
    }
  }
  // Muting drops both sound and haptic, while the effect and the destruction go ahead. The haptic
  // also needs a configuration, which may be null.
  if (!mute) {
    SoundPlayer::PlaySoundFx("Destroy_Props");
    if (isNeedVibrateOnDestroy && _config) VibrationManager::Vibrate(_config->Vibration.Destroy);
  }
  s.Destroy(gameObject());
}

void DestroyableWithParticles::Awake() {
  // A scene built without the game configuration (a tool, a small test scene) breaks without the haptic
  // rather than stopping on the missing asset.
  vl::ConfigStore& configs = vl::ConfigStore::Global();
  if (!_config && (configs.IsLoaded("GameConfig") ||
                   vl::AssetDatabase::Global().Exists(vl::ConfigStore::AssetPathOf("GameConfig"))))
    _config = &ConfigHandler::Game();
  ComponentRegistry<DestroyableWithParticles>::Register(gameObject(), this);
}

void DestroyableWithParticles::OnDestroy() {
  ComponentRegistry<DestroyableWithParticles>::Unregister(gameObject(), this);
}

// ---- DestroyableExploseAparts -------------------------------------------------------------------------

bool DestroyableExploseAparts::HasParts() const {
  const vl::GameObject* holder = explosePartsHolder.Get();
  return holder && holder->transform().childCount() > 0;
}

void DestroyableExploseAparts::DestroyAndExploseInnerParts() {
  if (exploded_ || gameObject().isDestroyRequested()) return;
  // Set before the holder is looked up, so an object with no holder or no children still goes: its
  // part count is 0, and Update finds 0 >= 0 and destroys it.
  exploded_ = true;
  destroyedPartsCount = 0;
  vl::GameObject* holder = explosePartsHolder.Get();
  if (!holder) return;
  vl::TweenManager& tweens = vl::TweenSystem::Of(scene());
  // The total is fixed before any tween starts, so a part that finishes early is measured against
  // the full number.
  partsCount_ = static_cast<int>(holder->transform().childCount());
  for (vl::Transform* part : holder->transform().children()) {
    const glm::vec3 from = part->position();
    // Only x and z are shifted, each by its own draw, and the part lands at the height it started
    // from. With the default limits a part at x = 2 lands between 1.8 and 2.2.
    const glm::vec3 to{from.x + Uniform(rng_, landingPosRandLimits), from.y,
                       from.z + Uniform(rng_, landingPosRandLimits)};
    const float height = airJumpHeight + Uniform(rng_, airJumpRandHeightAddit);
    // The floor keeps the duration positive when a negative addition outweighs the base. The
    // defaults give 0.3 to 0.6 seconds.
    const float duration = std::max(0.01f, airJumpDuration + Uniform(rng_, airJumpRandDurationAddit));
    vl::Transform* landed = part;
    tweens.Jump(*part, to, height, 1, duration).SetLink(*this).OnComplete([this, landed] {
      // A part counts as done once, either on landing or after its shrink. With the defaults the
      // slowest part takes about 0.6 + 0.3 = 0.9 seconds.
      if (!isScaleOutWhenExplosed) {
        PartDone();
        return;
      }
      vl::TweenSystem::Of(scene()).Scale(*landed, 0.0f, scaleOutDuration).SetLink(*this).OnComplete([this] {
        PartDone();
      });
    });
  }
}

void DestroyableExploseAparts::Update() {
  // Destruction waits for this check instead of happening inside a tween callback, and the last
  // condition keeps it from being requested twice.
  if (exploded_ && destroyedPartsCount >= partsCount_ && !gameObject().isDestroyRequested())
    scene().Destroy(gameObject());
}

void DestroyableExploseAparts::Awake() {
  rng_ = vl::RandomSource::Global().Next("DestroyableExploseAparts");
  ComponentRegistry<DestroyableExploseAparts>::Register(gameObject(), this);
}
void DestroyableExploseAparts::OnDestroy() {
  ComponentRegistry<DestroyableExploseAparts>::Unregister(gameObject(), this);
}

VL_REGISTER(DestroyableObjects) {
  vl::ComponentClass<DestroyableWithParticles>("DestroyableWithParticles")
      .Base<ExtendedMono>()
      .Field("_positionOffset", &DestroyableWithParticles::_positionOffset)
      .Field("_spawnedEffect", &DestroyableWithParticles::_spawnedEffect)
      .Field("particlesAutodestroyTime", &DestroyableWithParticles::particlesAutodestroyTime)
      .Field("targetMeshRenderer", &DestroyableWithParticles::targetMeshRenderer)
      .Field("isChangesColorByMeshRenderer", &DestroyableWithParticles::isChangesColorByMeshRenderer)
      .Field("isBurstCustomValueEnabled", &DestroyableWithParticles::isBurstCustomValueEnabled)
      .Field("burstCustomCount", &DestroyableWithParticles::burstCustomCount)
      .Field("isNeedAutodestroyByCollision", &DestroyableWithParticles::isNeedAutodestroyByCollision)
      .Field("isNeedVibrateOnDestroy", &DestroyableWithParticles::isNeedVibrateOnDestroy)
      .Field("_effectPrewarmCount", &DestroyableWithParticles::_effectPrewarmCount);
  vl::ComponentClass<DestroyableExploseAparts>("DestroyableExploseAparts")
      .Field("explosePartsHolder", &DestroyableExploseAparts::explosePartsHolder)
      .Field("landingPosRandLimits", &DestroyableExploseAparts::landingPosRandLimits)
      .Field("airJumpHeight", &DestroyableExploseAparts::airJumpHeight)
      .Field("airJumpRandHeightAddit", &DestroyableExploseAparts::airJumpRandHeightAddit)
      .Field("airJumpDuration", &DestroyableExploseAparts::airJumpDuration)
      .Field("airJumpRandDurationAddit", &DestroyableExploseAparts::airJumpRandDurationAddit)
      .Field("isScaleOutWhenExplosed", &DestroyableExploseAparts::isScaleOutWhenExplosed)
      .Field("scaleOutDuration", &DestroyableExploseAparts::scaleOutDuration);
}

}  // namespace game
