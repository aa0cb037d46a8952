/*
 * Makes resource pieces at the spawn points close to a dug cell. Awake gathers the points and
 * takes a random stream. SpawnResource then walks the points in order and asks ResourceManager for
 * a piece wherever chance, activity and distance all allow one.
 */
#include "game/digging/target_resource_spawner.h"

#include <glm/geometric.hpp>

#include "engine/core/game_object.h"
#include "engine/core/random_source.h"
#include "engine/core/registry.h"
#include "game/digging/params.h"
#include "game/digging/resource_manager.h"

namespace game {

glm::vec3 ResourceSpawnPoint::SpawnPosition() const { return transform().position() + _offset; }

void TargetResourceSpawner::Awake() {
  if (_points.empty()) {
    std::vector<ResourceSpawnPoint*> found;
    gameObject().GetComponentsInChildren(found, true);
    // Inactive points are kept as well, since activity is tested again at each spawn and a point
    // may be switched on later.
    for (ResourceSpawnPoint* p : found) _points.emplace_back(p);
  }
  rng_ = vl::RandomSource::Global().Next("TargetResourceSpawner");
}

int TargetResourceSpawner::SpawnResource(ResourceType type, const glm::vec3& cellPosition) {
  const Params* params = Params::Instance;
  if (!params || !params->isMeshParticlesSpawnEnabled) return 0;
  int spawned = 0;
  for (const vl::Ref<ResourceSpawnPoint>& ref : _points) {
    ResourceSpawnPoint* point = ref.Get();
    if (!point) continue;
    // One draw per point, drawn whether or not the point is eligible, so the sequence of draws does not
    // depend on where the vehicle is.
    const int r = rng_.Int(0, 99);
    // A chance of 30 lets the draws 0 to 29 through, 30 of the 100 values.
    if (!PassesChance(chance, r)) continue;
    if (!point->gameObject().activeInHierarchy()) continue;
    const glm::vec3 d = cellPosition - point->transform().position();
    // The limit is compared with the squared distance: a value of 4 reaches 2 metres. It is
    // measured from the point itself, without _offset.
    if (glm::dot(d, d) > params->distToCellToSpawnMeshParticles) continue;
    if (ResourceManager::Spawn(type, point->SpawnPosition())) ++spawned;
  }
  return spawned;
}

VL_REGISTER(TargetResourceSpawner) {
  vl::ComponentClass<ResourceSpawnPoint>("ResourceSpawnPoint").Field("_offset", &ResourceSpawnPoint::_offset);
  vl::ComponentClass<TargetResourceSpawner>("TargetResourceSpawner")
      .Field("_points", &TargetResourceSpawner::_points)
      .Field("chance", &TargetResourceSpawner::chance);
}

}  // namespace game
