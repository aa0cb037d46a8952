// The cutting contact: the cost of one cutting tick (every 0.32 s) with 1, 4 and 16 sand planes of 10 x 10
// and of 40 x 40 cells in reach of the cutting collider, where no cell lies inside it (the plane search and
// the containment test of every cell, the tick's worst steady case) and where it digs (a fresh plane each
// iteration, the cut taking a third of it); and the heap allocations per frame of a vehicle that digs
// continuously: driving lanes over a big plane, cutting ticks that dig, the slow-down, the track painted
// every frame and the spray. Allocations come from engine_core's process-wide counter (-1: not counted).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/assets/config_store.h"
#include "engine/core/alloc_counter.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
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
#include "game/digging/paintable_colliders_container.h"
#include "game/digging/paintable_resource_plane.h"
#include "game/digging/params.h"
#include "game/digging/plane_grid_generators_holder.h"
#include "game/digging/plane_transforms_grid_generator.h"
#include "game/digging/resources_options.h"
#include "game/digging/vehicle/dig_autoplay.h"
#include "game/digging/vehicle/paint_manager.h"
#include "game/digging/vehicle/player.h"
#include "game/digging/vehicle/player_additional_collision_handler.h"
#include "game/digging/vehicle/player_controller.h"
#include "game/digging/vehicle/player_cutting_effect.h"
#include "game/digging/vehicle/player_logic.h"
#include "game/digging/vehicle/sand_particles.h"
#include "game/digging/vehicle/transparent_painter.h"
#include "game/ground/async_mono.h"
#include "game/ground/object_config.h"

namespace {

// A game scene with physics, tweens, the tuning and a level root (PlayerLogic, Player, plane holder).
struct Yard {
  Yard() : store(vl::PreferencesStore::OpenInMemory()), loop(engine) {
    vl::SetLogEchoToStderr(false);
    engine.Provide<vl::PreferencesStore>(store.get());
    engine.Provide<vl::Input>(&input);
    input.AttachScript(&joystick);
    loop.pollInput = [this] { input.BeginFrame(); };
    engine.scenes().CreateScene("Bench");
    vl::PhysicsSystem::Of(scene());
    vl::TweenSystem::Of(scene());
    vl::GameObject& tuning = scene().CreateGameObject("Tuning");
    tuning.AddComponent<game::Params>();
    tuning.AddComponent<game::ResourcesOptions>();
    scene().CreateGameObject("Paint").AddComponent<game::PaintManager>();
    game::PaintManager::Instance->decalTransparent.blend = vl::DecalBlend::Erase;
    game::PaintManager::Instance->decalTransparent.scale = glm::vec3(5.3f, 4.0f, 6.0f);
    level = &scene().CreateGameObject("Level");
    player = &level->AddComponent<game::Player>();
    level->AddComponent<game::PlayerLogic>()._player = player;
    planes = &level->AddComponent<game::PlaneGridGeneratorsHolder>();
  }
  ~Yard() {
    input.DetachScript();
    engine.scenes().UnloadAll();
  }
  vl::Scene& scene() { return *engine.activeScene(); }

  // A square plane of `size` metres and density x density cells centred at `centre`, generated at once.
  game::PlaneTransformsGridGenerator& Plane(glm::vec3 centre, float size, int density, int texels = 64) {
    scene().BeginConstruction();
    vl::GameObject& root = scene().CreateGameObject("Plane", &level->transform());
    root.transform().SetPosition(centre);
    auto& plane = root.AddComponent<game::PaintableResourcePlane>();
    plane.curResourceType = game::ResourceType::PINK;
    auto& paintable = root.AddComponent<vl::PaintableRenderer>();
    paintable.planeSize = glm::vec2(size);
    paintable.textureWidth = paintable.textureHeight = texels;
    auto& collider = root.AddComponent<vl::PlaneCollider>();
    collider.size = glm::vec2(size);
    auto& shadows = root.AddComponent<game::PaintableResourcePlaneShadowsBase>();
    shadows.mainMeshRenderer = &paintable;
    root.AddComponent<game::PaintableResourcePlaneCollider>().paintableResourcePlaneShadowsBase = &shadows;
    auto& outline = root.AddComponent<game::PaintableCollidersContainer>();
    outline.Colliders.emplace_back(&collider);
    auto& grid = root.AddComponent<game::PlaneTransformsGridGenerator>();
    grid.paintableResourcePlane = &plane;
    grid.targetPlaneTrans = &root;
    grid.targetPlaneMeshFilter = &paintable;
    grid.targetPlaneMeshRenderer = &paintable;
    grid.PaintableColliders = &outline;
    grid.cellsDensityX = grid.cellsDensityZ = density;
    scene().EndConstruction();
    grid.GenerateGrid();
    planes->planeGridGenerators.emplace_back(&grid);
    return grid;
  }

  std::unique_ptr<vl::PreferencesStore> store;
  vl::Engine engine;
  vl::FrameLoop loop;
  vl::Input input;
  vl::ScriptedInput joystick;
  vl::GameObject* level = nullptr;
  game::Player* player = nullptr;
  game::PlaneGridGeneratorsHolder* planes = nullptr;
};

// A cutting handler with one cutting box at `centre`.
game::PlayerAdditionalCollisionHandler& Cutter(Yard& yard, glm::vec3 centre, glm::vec3 size) {
  vl::Scene& s = yard.scene();
  s.BeginConstruction();
  vl::GameObject& go = s.CreateGameObject("Cutter", &yard.level->transform());
  go.transform().SetPosition(centre);
  auto& box = go.AddComponent<vl::BoxCollider>();
  box.size = size;
  box.isTrigger = true;
  auto& handler = go.AddComponent<game::PlayerAdditionalCollisionHandler>();
  s.EndConstruction();
  handler.AddColliderToCheck(&box);
  return handler;
}

// Planes of `density` x `density` over 4 m, stacked at the cutter's spot so every one is in reach.
void BM_CuttingTickNothingInside(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const int density = static_cast<int>(state.range(1));
  Yard yard;
  for (int i = 0; i < count; ++i) yard.Plane({0.0f, -0.01f * static_cast<float>(i), 0.0f}, 4.0f, density);
  auto& handler = Cutter(yard, {0.0f, 1.0f, 0.0f}, {2.3f, 0.6f, 2.4f});  // above the cells
  const std::uint64_t before = vl::AllocationCount();
  for (auto _ : state) benchmark::DoNotOptimize(handler.DetectAndDig());
  const double iterations = static_cast<double>(state.iterations());
  state.counters["planes_found"] = handler.FindNearestGenerators();
  state.counters["cells_tested"] = static_cast<double>(count) * density * density;
  state.counters["allocs_per_tick"] = vl::AllocationCountingAvailable()
                                          ? static_cast<double>(vl::AllocationCount() - before) / iterations
                                          : -1.0;
}
BENCHMARK(BM_CuttingTickNothingInside)
    ->ArgsProduct({{1, 4, 16}, {10, 40}})
    ->ArgNames({"planes", "density"})
    ->Unit(benchmark::kMicrosecond);

// The same planes, the cut taking the middle third of each: a fresh set of planes per iteration (made
// outside the timing), so every tick digs.
void BM_CuttingTickDigging(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const int density = static_cast<int>(state.range(1));
  int dug = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto yard = std::make_unique<Yard>();
    for (int i = 0; i < count; ++i) yard->Plane({0.0f, -0.01f * static_cast<float>(i), 0.0f}, 4.0f, density);
    auto& handler = Cutter(*yard, {0.0f, 0.0f, 0.0f}, {1.33f, 0.6f, 4.2f});
    state.ResumeTiming();
    dug = handler.DetectAndDig();
    benchmark::DoNotOptimize(dug);
    state.PauseTiming();
    yard.reset();
    state.ResumeTiming();
  }
  state.counters["cells_dug"] = dug;
}
BENCHMARK(BM_CuttingTickDigging)
    ->ArgsProduct({{1, 4, 16}, {10, 40}})
    ->ArgNames({"planes", "density"})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(20);

// The vehicle's upgrade tables (the track painter measures the shovel width by them), in a data folder of
// the benchmark's own.
struct BenchData {
  BenchData() {
    char name[] = "/tmp/vl_bench_cutting_XXXXXX";
    root = mkdtemp(name);
    std::filesystem::create_directories(root / "Configs");
    std::ofstream(root / "Configs" / "PlayerConfig.json")
        << R"({ "ShovelWidth": { "Levels": { "DefaultValue": 1 } }, "Lifting": { "MaxCapacity": 60 } })";
    vl::AssetDatabase::Global().SetRoot(root);
    vl::ConfigStore::Global().Clear();
    game::ObjectConfig::InstallInto(vl::ConfigStore::Global());
  }
  ~BenchData() {
    vl::ConfigStore::Global().Clear();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  std::filesystem::path root;
};

// A vehicle mowing a 40 m plane of 80 x 80 cells at 0.02 s a frame; after 150 frames of warm-up, the heap
// allocations of each further frame (the target is 0).
void BM_ContinuousDiggingFrame(benchmark::State& state) {
  BenchData data;
  Yard yard;
  yard.Plane({0.0f, 0.0f, 0.0f}, 40.0f, 80, 512);
  vl::Scene& s = yard.scene();
  s.BeginConstruction();
  vl::GameObject& v = s.CreateGameObject("Vehicle", &yard.level->transform());
  v.transform().SetPosition({-22.0f, 0.0f, -18.0f});
  auto& body = v.AddComponent<vl::Rigidbody>();
  body.useGravity = false;
  body.freezePositionY = true;
  body.freezeRotationX = body.freezeRotationY = body.freezeRotationZ = true;
  auto& box = v.AddComponent<vl::BoxCollider>();
  box.size = glm::vec3(2.0f, 1.0f, 2.6f);
  box.center = glm::vec3(0.0f, 0.9f, -0.4f);
  auto& controller = v.AddComponent<game::PlayerController>();
  controller.rb = &body;
  controller.movementSpeed = 6.5f;
  vl::GameObject& cut = s.CreateGameObject("Cutting", &v.transform());
  cut.transform().SetLocalPosition({0.0f, 0.0f, 1.35f});
  auto& cutBox = cut.AddComponent<vl::BoxCollider>();
  cutBox.size = glm::vec3(2.3f, 0.6f, 2.4f);
  cutBox.isTrigger = true;
  auto& handler = v.AddComponent<game::PlayerAdditionalCollisionHandler>();
  handler.playerController = &controller;
  handler.collidersToCheckCells.emplace_back(&cutBox);
  vl::GameObject& fx = s.CreateGameObject("Effect", &v.transform());
  fx.transform().SetLocalPosition({0.0f, 0.25f, 2.35f});
  auto& effect = fx.AddComponent<game::PlayerCuttingEffect>();
  effect._movementController = &controller;
  s.CreateGameObject("Spray", &fx.transform()).AddComponent<game::SandParticles>();
  handler._effects.emplace_back(&effect);
  vl::GameObject& track = s.CreateGameObject("Track", &v.transform());
  track.transform().SetLocalPosition({0.0f, 0.1f, 1.3f});
  track.AddComponent<game::TransparentPainter>();
  auto& autoplay = yard.level->AddComponent<game::DigAutoplay>();
  autoplay.laneWidth = 1.8f;
  s.EndConstruction();
  yard.player->Controller = &controller;

  std::vector<game::AsyncMono*> staged;
  s.FindObjectsOfType(staged);
  for (game::AsyncMono* a : staged) a->AwakeAsync();
  for (game::AsyncMono* a : staged) a->StartAsync();
  for (game::AsyncMono* a : staged) a->LateStartAsync();
  for (int i = 0; i < 150; ++i) yard.loop.Tick(0.02);

  const int dugBefore = handler.dugCellsCount();
  const std::uint64_t before = vl::AllocationCount();
  std::int64_t frames = 0;
  for (auto _ : state) {
    yard.loop.Tick(0.02);
    ++frames;
  }
  const double allocations = static_cast<double>(vl::AllocationCount() - before);
  state.counters["allocs_per_frame"] =
      vl::AllocationCountingAvailable() ? allocations / static_cast<double>(frames) : -1.0;
  state.counters["cells_dug"] = handler.dugCellsCount() - dugBefore;
  state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_ContinuousDiggingFrame)->Iterations(1500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
