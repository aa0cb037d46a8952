/*
 * Builds and tears down the scene that the grid and unit tests run in, and makes their planes and
 * units. The constructor provides the store and creates the scene before its physics and tweens
 * are set up. Grids are handed back ungenerated, so a test can change their fields first.
 */
#include "digging_fixture.h"

#include "engine/assets/asset_database.h"
#include "engine/assets/template_cache.h"
#include "engine/core/game_object.h"
#include "engine/physics/physics_system.h"
#include "engine/render/components/mesh_renderer.h"
#include "engine/tween/tween_system.h"
#include "game/digging/mesh_particle_dummy.h"
#include "game/digging/move_to_transform.h"
#include "game/digging/plane_transforms_grid_generator.h"
#include "game/ground/vibration_manager.h"

namespace game::testing {

DiggingFixture::DiggingFixture() : store(vl::PreferencesStore::OpenInMemory()) {
  vl::AssetDatabase::Global().SetRoot(vl::AssetDatabase::DefaultRoot());  // the shipped data (CTest sets it)
  // Templates and vibration settings live outside the engine, so state from an earlier test would
  // otherwise remain.
  vl::TemplateCache::Global().Clear();
  engine.Provide<vl::PreferencesStore>(store.get());
  engine.scenes().CreateScene("Game");
  vl::PhysicsSystem::Of(scene());
  vl::TweenSystem::Of(scene());
  VibrationManager::ResetForTests();
}

DiggingFixture::~DiggingFixture() {
  // Objects go while the engine and the store are still alive, as members are destroyed after this
  // body.
  engine.scenes().UnloadAll();
  vl::TemplateCache::Global().Clear();
}

PlaneTransformsGridGenerator& DiggingFixture::MakeGrid(glm::vec2 size, int densityX, int densityZ,
                                                       const glm::vec3& position, bool meshOnChild) {
  vl::GameObject& plane = scene().CreateGameObject("Plane");
  plane.transform().SetPosition(position);
  vl::GameObject* meshObject = &plane;
  if (meshOnChild) meshObject = &scene().CreateGameObject("Floor", &plane.transform());
  // The scale equals the size in metres, so {4, 4} gives extents of 2.
  meshObject->transform().SetLocalScale(glm::vec3(size.x, 1.0f, size.y));
  auto& mesh = meshObject->AddComponent<vl::MeshRenderer>();
  mesh.mesh = vl::MeshKind::Plane;
  auto& grid = plane.AddComponent<PlaneTransformsGridGenerator>();
  grid.targetPlaneTrans = &plane;
  grid.targetPlaneMeshFilter = &mesh;
  grid.targetPlaneMeshRenderer = &mesh;
  grid.cellsDensityX = densityX;
  grid.cellsDensityZ = densityZ;
  return grid;
}

MeshParticleDummy& DiggingFixture::MakeUnit(const glm::vec3& position) {
  // The mover is added before construction ends, so the unit can find it.
  scene().BeginConstruction();
  vl::GameObject& object = scene().CreateGameObject("Unit");
  object.transform().SetPosition(position);
  object.AddComponent<MoveToTransform>();
  auto& unit = object.AddComponent<MeshParticleDummy>();
  scene().EndConstruction();
  return unit;
}

}  // namespace game::testing
