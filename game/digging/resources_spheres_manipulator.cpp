#include "game/digging/resources_spheres_manipulator.h"

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "game/digging/mesh_particles.h"
#include "game/digging/resource_manager.h"
#include "game/digging/resource_pools.h"

namespace game {

void ResourcesSphere::AddResourceToStackByMeshParticles(const MeshParticles& piece, int count,
                                                        bool colorizeModel) {
  ResourceStack* stack = nullptr;
  for (ResourceStack& s : resourcesStacks)
    if (s.resType == piece.resType) stack = &s;
  if (!stack) {
    resourcesStacks.push_back({piece.resType, 0, piece.targetColor});
    stack = &resourcesStacks.back();
  }
  stack->elementsCount += count;
  allElementsCount += count;
  if (colorizeModel) modelColor = piece.targetColor;
}

void ResourcesSphere::SendMeshParticles(MeshParticles& piece) {
  AddResourceToStackByMeshParticles(piece, 1, false);
  ResourceManager::Remove(&piece);
  if (MeshParticlesPool* pool = MeshParticlesPool::Instance)
    pool->Return(piece);
  else
    piece.gameObject().SetActive(false);
}

ResourcesSphere* ResourcesSpheresManipulator::CreateActiveSphere(const MeshParticles& first) {
  vl::GameObject* holder = resSpheresHolder.Get();
  vl::GameObject& ball =
      scene().CreateGameObject("ResourcesSphere", &(holder ? *holder : gameObject()).transform());
  ResourcesSphere& sphere = ball.AddComponent<ResourcesSphere>();
  sphere.AddResourceToStackByMeshParticles(first, 1, true);
  activeResSphere = &sphere;
  return &sphere;
}

VL_REGISTER(ResourcesSpheresManipulator) {
  vl::ComponentClass<ResourcesSphere>("ResourcesSphere");
  vl::ComponentClass<ResourcesSpheresManipulator>("ResourcesSpheresManipulator")
      .Field("resSpheresHolder", &ResourcesSpheresManipulator::resSpheresHolder)
      .Field("maxSpheresCount", &ResourcesSpheresManipulator::maxSpheresCount);
}

}  // namespace game
