/*
 * Prepares a fixed list of inactive objects at Awake and later moves them out into the level,
 * either all in one call or one by one over the following frames. Both layouts walk the same list
 * and hand each object to Throw, which reparents, places and activates it. The spiral keeps its
 * progress in spiral_, which SpawnItems fills and Update advances until the list is used up.
 * ResetItems takes the objects back under the spawner, so the same ones can be thrown again.
 */
#include "game/meta/item_spawner.h"

#include <cmath>

#include "engine/assets/instantiate.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/random_source.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/tween/tween_system.h"
#include "game/meta/chest_with_gold.h"
#include "game/meta/level_handler.h"

namespace game {

void ItemSpawner::Awake() {
  rng_ = vl::RandomSource::Global().Next("ItemSpawner");
  simpleSpawnParametres.spawner = this;
  spiralSpawnParametres.spawner = this;
  // One place more than the instances, for the template; a negative count is taken as 0. Reserving
  // here keeps both lists from growing during the first throw.
  objects_.reserve(static_cast<size_t>(std::max(spawnObjectsCount, 0)) + 1);
  spiralSpawnParametres.spawnedObjects.reserve(objects_.capacity());
  if (!spawnObject.empty()) {
    for (int i = 0; i < spawnObjectsCount; ++i) {
      vl::GameObject* made = vl::Instantiate(spawnObject, scene(), &transform(), transform().position());
      if (!made) break;  // logged with the file and place by the loader
      made->SetActive(false);
      objects_.emplace_back(made);
    }
  }
  // Added last, so the template is also thrown last.
  if (spawnTemplate) {
    spawnTemplate->SetActive(false);
    objects_.emplace_back(spawnTemplate.Get());
  }
}

void ItemSpawner::SpawnItems(std::function<void()>) {
  // isItemsSpawned is set as soon as a spawn begins, so a second call is refused even while the
  // spiral is still dropping, unless respawning is allowed.
  if (isItemsSpawned && !isCanRespawnObjects) return;
  const int count = static_cast<int>(objects_.size());
  simpleSpawnParametres.spawnObjectsCount = count;
  spiralSpawnParametres.spawnObjectsCount = count;
  if (currentSpawnType == SPAWN_TYPE::SIMPLE)
    SpawnSimple();
  else {
    SpiralSpawnParametres& p = spiralSpawnParametres;
    p.spawnPos = transform().position();
    // In order: running, drop number 1, no wait, then the starting radius, angle and jump
    // strength. The origin is fixed here, so a chest that moves later does not shift the rings.
    spiral_ = Spiral{true, 1, 0.0f, p.initRadius, p.initAngle, p.jumpStrength, p.spawnPos};
    DropNext();  // the first drop at once
  }
  isItemsSpawned = true;
}

// Thrown objects leave the chest for the level: the chest sinks and goes while they fly, and a boat that
// carried it sails off without them.
void ItemSpawner::Throw(vl::GameObject& object, const glm::vec3& at) {
  const ChestWithGold* chest = gameObject().GetComponentInParent<ChestWithGold>();
  LevelHandler* levelRoot = gameObject().GetComponentInParent<LevelHandler>();
  // The new parent is the level root if there is one above, else whatever holds the chest, else
  // the spawner's own parent.
  vl::Transform* level = levelRoot ? &levelRoot->transform() : chest ? chest->transform().parent() : transform().parent();
  object.transform().SetParent(level);
  // Placed after the reparenting, so the new parent cannot shift it, and before activation, so it
  // never becomes active at its old place.
  object.transform().SetPosition(at);
  object.SetActive(true);
}

void ItemSpawner::SpawnSimple() {
  const SimpleSpawnParametres& p = simpleSpawnParametres;
  for (const vl::Ref<vl::GameObject>& ref : objects_) {
    if (!ref) continue;
    glm::vec3 at;
    // coordType matters only with a certain position: for a spawner at (2, 0, 5) and spawnPos (0,
    // 1, 0), LOCAL gives (2, 1, 5) and WORLD gives (0, 1, 0).
    if (!p.isUseCertainSpawnPos)
      at = p.spawnPosTrans ? p.spawnPosTrans->transform().position() : transform().position();
    else
      at = p.coordType == COORD_TYPE::LOCAL ? transform().position() + p.spawnPos : p.spawnPos;
    // Each object draws its own x and z shift; the height is left as it is.
    if (p.isUseRandomization) {
      at.x += rng_.Range(p.xSpawnShiftRandLimits.x, p.xSpawnShiftRandLimits.y);
      at.z += rng_.Range(p.zSpawnShiftRandLimits.x, p.zSpawnShiftRandLimits.y);
    }
    Throw(*ref, at);
  }
}

void ItemSpawner::Update() {
  if (!spiral_.running) return;
  // The overshoot is kept, so a slow frame catches up: with 0.02 s to wait, a 0.25 s frame and 0.1
  // s between drops, the wait goes to -0.23, and three drops bring it to 0.07. Even with zero
  // delays the loop ends, because DropNext clears running after the last object.
  spiral_.wait -= static_cast<float>(engine().time().deltaTime);
  while (spiral_.running && spiral_.wait <= 0.0f) DropNext();
}

void ItemSpawner::DropNext() {
  SpiralSpawnParametres& p = spiralSpawnParametres;
  const int i = spiral_.next++;
  // Drop numbers start at 1, so this is reached one call after the last drop, or at once when the
  // list is empty.
  if (i > static_cast<int>(objects_.size())) {
    spiral_.running = false;
    return;
  }
  vl::GameObject* object = objects_[static_cast<size_t>(i - 1)].Get();
  // The test for 0 comes first because it guards the modulo.
  const bool waveEnds = p.dropPerWaveCount != 0 && i % p.dropPerWaveCount == 0;
  if (object) {
    Throw(*object, spiral_.origin);
    // The ring widens before the target is computed, so the drop that ends a wave already lands on
    // the next ring. With 5 per wave, radius 0.3 and increment 0.2, drops 1 to 4 land at 0.3, 5 to
    // 9 at 0.5 and 10 to 14 at 0.7.
    if (waveEnds) {
      spiral_.r += p.radiusIncrement;
      if (p.isUseJumpTween) spiral_.s += p.jumpStrengthIncrement;
    }
    const glm::vec3 target =
        spiral_.origin + glm::vec3(spiral_.r * std::cos(spiral_.a), 0.0f, spiral_.r * std::sin(spiral_.a));
    spiral_.a += p.angleIncrement;
    if (p.isUseJumpTween)
      vl::TweenSystem::Of(scene()).Jump(object->transform(), target, spiral_.s, 1, p.jumpDuration).SetLink(*object);
    else
      object->transform().SetPosition(target);
    p.spawnedObjects.emplace_back(object);
  }
  // A missing object still takes its turn and its delay, but leaves radius and angle unchanged.
  spiral_.wait += waveEnds ? p.delayBetweenWawes : p.delayBetweenDrop;
}

void ItemSpawner::ResetItems() {
  // Stopped first, or Update would go on throwing the objects just taken back.
  spiral_.running = false;
  for (const vl::Ref<vl::GameObject>& ref : objects_) {
    if (!ref) continue;
    ref->SetActive(false);
    ref->transform().SetParent(&transform());
    ref->transform().SetPosition(transform().position());
  }
  spiralSpawnParametres.spawnedObjects.clear();
  // Lets SpawnItems run again even when respawning is not allowed.
  isItemsSpawned = false;
}

VL_REGISTER(ItemSpawner) {
  vl::RegisterEnum<SPAWN_TYPE>("SPAWN_TYPE", {{"SIMPLE", SPAWN_TYPE::SIMPLE}, {"SPIRAL", SPAWN_TYPE::SPIRAL}});
  vl::RegisterEnum<COORD_TYPE>("COORD_TYPE", {{"WORLD", COORD_TYPE::WORLD}, {"LOCAL", COORD_TYPE::LOCAL}});
  vl::Record<SimpleSpawnParametres>("SimpleSpawnParametres")
      .Field("spawnPosTrans", &SimpleSpawnParametres::spawnPosTrans)
      .Field("isUseCertainSpawnPos", &SimpleSpawnParametres::isUseCertainSpawnPos)
      .Field("coordType", &SimpleSpawnParametres::coordType)
      .Field("spawnPos", &SimpleSpawnParametres::spawnPos)
      .Field("isUseRandomization", &SimpleSpawnParametres::isUseRandomization)
      .Field("xSpawnShiftRandLimits", &SimpleSpawnParametres::xSpawnShiftRandLimits)
      .Field("zSpawnShiftRandLimits", &SimpleSpawnParametres::zSpawnShiftRandLimits);
  // spawnPos is not listed here, since each spiral spawn overwrites it with the spawner's
  // position.
  vl::Record<SpiralSpawnParametres>("SpiralSpawnParametres")
      .Field("dropPerWaveCount", &SpiralSpawnParametres::dropPerWaveCount)
      .Field("initRadius", &SpiralSpawnParametres::initRadius)
      .Field("radiusIncrement", &SpiralSpawnParametres::radiusIncrement)
      .Field("initAngle", &SpiralSpawnParametres::initAngle)
      .Field("angleIncrement", &SpiralSpawnParametres::angleIncrement)
      .Field("delayBetweenDrop", &SpiralSpawnParametres::delayBetweenDrop)
      .Field("delayBetweenWawes", &SpiralSpawnParametres::delayBetweenWawes)
      .Field("isUseJumpTween", &SpiralSpawnParametres::isUseJumpTween)
      .Field("jumpStrength", &SpiralSpawnParametres::jumpStrength)
      .Field("jumpStrengthIncrement", &SpiralSpawnParametres::jumpStrengthIncrement)
      .Field("jumpDuration", &SpiralSpawnParametres::jumpDuration);
  vl::ComponentClass<ItemSpawner>("ItemSpawner")
      .Field("spawnObject", &ItemSpawner::spawnObject)
      .Field("spawnObjectsCount", &ItemSpawner::spawnObjectsCount)
      .Field("spawnTemplate", &ItemSpawner::spawnTemplate)
      .Field("isCanRespawnObjects", &ItemSpawner::isCanRespawnObjects)
      .Field("currentSpawnType", &ItemSpawner::currentSpawnType)
      .Field("simpleSpawnParametres", &ItemSpawner::simpleSpawnParametres)
      .Field("spiralSpawnParametres", &ItemSpawner::spiralSpawnParametres);
}

}  // namespace game
