// One drive over a small sand plane with the shipped vehicle (Templates/Vehicle/Player.json with its
// shovel), the shipped sand plane, pools and tuning: the cut digs exactly the cells the cutting collider
// sweeps, the ground shows the dug track, and every piece the dug cells made ends as a unit of the plane's
// sand in the load box (or still lies about as a piece: none is lost or counted twice).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/assets/config_store.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/template_cache.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/components/paintable_renderer.h"
#include "engine/storage/preferences_store.h"
#include "engine/time/frame_loop.h"
#include "engine/tween/tween_system.h"
#include "game/digging/mesh_particle_dummy.h"
#include "game/digging/paintable_resource_plane.h"
#include "game/digging/plane_grid_generators_holder.h"
#include "game/digging/plane_transforms_grid_generator.h"
#include "game/digging/player_shovel.h"
#include "game/digging/player_shovel_resources_storage.h"
#include "game/digging/resource_manager.h"
#include "game/digging/target_resource_spawner.h"
#include "game/digging/vehicle/digging_stats.h"
#include "game/digging/vehicle/paint_manager.h"
#include "game/digging/vehicle/player.h"
#include "game/digging/vehicle/player_additional_collision_handler.h"
#include "game/digging/vehicle/player_controller.h"
#include "game/digging/vehicle/player_logic.h"
#include "game/flow/custom_level_holder.h"
#include "game/ground/async_mono.h"
#include "game/ground/events/event_manager.h"
#include "game/ground/events/game_flow_events.h"
#include "game/ground/object_config.h"
#include "game/persistence/path_repeater.h"
#include "support/fixture_paths.h"

namespace game::testing {
namespace {

using vl::testing::FixturesRoot;
using vl::testing::ReadFile;
using vl::testing::ShippedData;

class DigDriveTest : public ::testing::Test {
 protected:
  // Nested templates first: a template is decoded with the ones it instances.
  static constexpr const char* kShipped[] = {"Templates/Resources/MeshParticles.json",
                                             "Templates/Resources/MeshParticleDummy.json",
                                             "Templates/Resources/ResourcePools.json",
                                             "Templates/Resources/Params.json",
                                             "Templates/Resources/ResourcesOptions.json",
                                             "Templates/Sand/SandPlane.json",
                                             "Templates/Vehicle/Shovel.json",
                                             "Templates/Vehicle/Player.json"};

  DigDriveTest() : store(vl::PreferencesStore::OpenInMemory()) {
    // The vehicle's upgrade tables come from the fixture; the templates are the shipped files.
    vl::AssetDatabase::Global().SetRoot(FixturesRoot() / "vehicle");
    vl::ConfigStore::Global().Clear();
    vl::TemplateCache::Global().Clear();
    ObjectConfig::InstallInto(vl::ConfigStore::Global());
    for (const char* path : kShipped) vl::TemplateCache::Global().Add(path, ReadFile(ShippedData() / path));
    PathRepeater::Repeated = true;
    engine.Provide<vl::PreferencesStore>(store.get());
    engine.Provide<vl::Input>(&input);
    input.AttachScript(&joystick);
    loop.pollInput = [this] { input.BeginFrame(); };
    engine.scenes().CreateScene("Game");
    vl::PhysicsSystem::Of(scene());
    vl::TweenSystem::Of(scene());
  }
  ~DigDriveTest() override {
    input.DetachScript();
    engine.scenes().UnloadAll();
    vl::TemplateCache::Global().Clear();
    vl::ConfigStore::Global().Clear();
    vl::AssetDatabase::Global().SetRoot(vl::AssetDatabase::DefaultRoot());
  }
  vl::Scene& scene() { return *engine.activeScene(); }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) loop.Tick(0.02);
  }
  vl::GameObject& Place(const char* path, vl::Transform* parent, glm::vec3 at = glm::vec3(0.0f)) {
    vl::GameObject* go = vl::Instantiate(vl::TemplateRef{path}, scene(), parent, at);
    EXPECT_NE(go, nullptr) << path;
    return *go;
  }

  std::unique_ptr<vl::PreferencesStore> store;
  vl::Engine engine;
  vl::FrameLoop loop{engine};
  vl::Input input;
  vl::ScriptedInput joystick;
};

TEST_F(DigDriveTest, AStraightCutDigsItsBandAndTheLoadBoxGetsThePlanesSand) {
  vl::GameObject& level = scene().CreateGameObject("Level");
  auto& logic = level.AddComponent<PlayerLogic>();
  auto& planes = level.AddComponent<PlaneGridGeneratorsHolder>();
  Place("Templates/Resources/Params.json", &level.transform());
  Place("Templates/Resources/ResourcesOptions.json", &level.transform());
  Place("Templates/Resources/ResourcePools.json", &level.transform());
  auto& paint = scene().CreateGameObject("PaintManager", &level.transform()).AddComponent<PaintManager>();
  paint.decalTransparent.blend = vl::DecalBlend::Erase;
  paint.decalTransparent.shape = vl::DecalShape::Square;
  paint.decalTransparent.scale = glm::vec3(5.3f, 4.0f, 6.0f);  // a 2.4 m track at the shovel's 0.45
  vl::GameObject& ground = scene().CreateGameObject("Ground", &level.transform());
  ground.transform().SetPosition({0.0f, -0.75f, 0.0f});
  ground.AddComponent<vl::BoxCollider>().SetSize(glm::vec3(60.0f, 1.0f, 60.0f));

  // A 6 m plane of pink sand of the second grade, 12 x 12 cells 0.5 m apart (at -3, -2.5, ..., 2.5).
  vl::GameObject& planeObject = Place("Templates/Sand/SandPlane.json", &level.transform());
  planeObject.transform().SetLocalScale({0.5f, 1.0f, 0.5f});
  planeObject.GetComponent<PaintableResourcePlane>()->curResourceType = ResourceType::PINK_2;
  PlaneTransformsGridGenerator& grid = *planeObject.GetComponent<PlaneTransformsGridGenerator>();
  grid.cellsDensityX = grid.cellsDensityZ = 12;
  planes.planeGridGenerators.emplace_back(&grid);

  // The vehicle drives along +Z a quarter metre off the plane's centre line, from 8 m before it.
  constexpr float kLaneX = 0.25f;
  vl::GameObject& vehicle = Place("Templates/Vehicle/Player.json", &level.transform(), {kLaneX, 0.0f, -8.0f});
  Player& player = *vehicle.GetComponent<Player>();
  logic._player = &player;
  PlayerController& controller = *player.Controller;
  auto& cutting = *vehicle.GetComponent<PlayerAdditionalCollisionHandler>();
  vehicle.GetComponentInChildren<TargetResourceSpawner>()->SetSeed(7);
  PlayerShovelResourcesStorage& storage = *player.Shovel->playerShovelResourcesStorage;

  std::vector<AsyncMono*> staged;
  scene().FindObjectsOfType(staged);
  for (AsyncMono* s : staged) s->AwakeAsync();
  for (AsyncMono* s : staged) s->StartAsync();
  for (AsyncMono* s : staged) s->LateStartAsync();
  // The level registry, as the game scene holds it (after the stages: it asks the publisher in its own).
  auto& registry = scene().CreateGameObject("Registry").AddComponent<CustomLevelHolder>();
  registry.Player = &player;
  registry.Planes = &planes;
  EventManager::Invoke(GameFlowEvents::kStartGame);  // Play: the level's vehicle stands until then
  Step(2);
  ASSERT_EQ(grid.initCellsCount, 144);
  ASSERT_EQ(player.InitCellsCount, 144);
  const std::vector<InnerCell*> before = grid.innerCells;

  joystick.SetAxes(0.0f, 1.0f);
  int frames = 0;
  while (controller.transform().position().z < 8.0f && frames++ < 400) Step();
  ASSERT_LT(frames, 400) << "the vehicle did not get across";
  EXPECT_NEAR(controller.transform().position().x, kLaneX, 0.05f);  // a straight cut
  joystick.SetAxes(0.0f, 0.0f);
  Step(200);  // 4 s standing: the shovel sends what it holds, the units land

  // The cutting collider is 2.3 m wide: the cells within 1.15 m of the lane, every row of them.
  int expected = 0;
  for (InnerCell* cell : before) {
    const bool inBand = std::abs(cell->position().x - kLaneX) <= 1.15f;
    expected += inBand ? 1 : 0;
    const bool left =
        std::find(grid.innerCells.begin(), grid.innerCells.end(), cell) != grid.innerCells.end();
    EXPECT_NE(left, inBand) << cell->name;
  }
  EXPECT_EQ(expected, 48);  // columns -0.5, 0, 0.5 and 1 of 12 rows
  EXPECT_EQ(player.RemovedCellsCount, expected);
  EXPECT_EQ(grid.GetCollidedCellsCount(), expected);

  // The track: erased (see-through) along the lane, untouched beside it.
  vl::PaintableSurface& surface = *planeObject.GetComponentInChildren<vl::PaintableRenderer>()->surface();
  glm::ivec2 texel;
  ASSERT_TRUE(surface.WorldToTexelIndex({kLaneX, 0.0f, 0.0f}, texel));
  EXPECT_LT(surface.Pixel(texel.x, texel.y).a, 64);
  ASSERT_TRUE(surface.WorldToTexelIndex({-2.6f, 0.0f, 0.0f}, texel));
  EXPECT_EQ(surface.Pixel(texel.x, texel.y).a, 255);

  // Every piece the cut made is a unit in the load box or still a piece: none lost, none made twice.
  const DiggingStats stats = CollectDiggingStats();
  const int spawned = cutting.spawnedPiecesCount();
  ASSERT_GT(spawned, 0);
  EXPECT_EQ(stats.removedCells, expected);
  EXPECT_EQ(stats.storageFilled, storage.GetFilledCellsCount());
  EXPECT_EQ(stats.storageFilled + stats.piecesLive, spawned);
  EXPECT_GE(stats.storageFilled, spawned * 9 / 10) << "most pieces should land in the bucket";
  EXPECT_EQ(stats.shovelCount, 0);  // a standing vehicle empties its shovel
  EXPECT_FALSE(storage.GetIsFull());
  int pink = 0;
  for (MeshParticleDummy* unit : storage.connectedGridGenerator->GetAllInnerResources())
    pink += unit && unit->Type() == ResourceType::PINK_2 ? 1 : 0;
  EXPECT_EQ(pink, stats.storageFilled);
}

}  // namespace
}  // namespace game::testing
