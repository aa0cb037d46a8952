// The idle buildings on their plots, built from the shipped templates over the shipped data: the sand
// generator and the sand cleaner, both bought, and ten generator workers walking their carrying loop.
//   ZonesLoad          instantiating both plots (plus eight more workers), their staged start and first frame
//   WorkersWalkingFrame  one frame with the ten workers walking and both buildings producing; reported beside
//                      the mean: heap allocations per frame (p50 and max; -1 when this build does not count)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/assets/config_store.h"
#include "engine/assets/instantiate.h"
#include "engine/core/alloc_counter.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_system.h"
#include "engine/storage/preferences_store.h"
#include "engine/time/frame_loop.h"
#include "engine/time/wall_clock.h"
#include "engine/tween/tween_system.h"
#include "game/ground/object_config.h"
#include "game/toolkit/prefs.h"
#include "game/zones/move_by_path.h"
#include "game/zones/zone_sand_cleaner_handler.h"
#include "game/zones/zone_sand_generator_handler.h"
#include "game/zones/zone_units.h"
#include "game/zones/zone_units_handler.h"

#ifndef VL_SOURCE_DATA_DIR
#define VL_SOURCE_DATA_DIR "data"
#endif

namespace {

constexpr int kExtraWorkers = 8;  // beside the generator's own two

struct Zones {
  std::unique_ptr<vl::PreferencesStore> store = vl::PreferencesStore::OpenInMemory();
  vl::Engine engine;
  vl::FrameLoop loop{engine};
  vl::ManualWallClock* clock = nullptr;
  game::ZoneSandGeneratorHandler* generator = nullptr;
  game::ZoneSandCleanerHandler* cleaner = nullptr;

  Zones() {
    vl::AssetDatabase::Global().SetRoot(VL_SOURCE_DATA_DIR);
    game::ObjectConfig::InstallInto(vl::ConfigStore::Global());
    engine.Provide<vl::PreferencesStore>(store.get());
    auto manual = std::make_unique<vl::ManualWallClock>();
    clock = manual.get();
    engine.SetWallClock(std::move(manual));
    engine.scenes().CreateScene("Bench");
    vl::PhysicsSystem::Of(*engine.activeScene());
    vl::TweenSystem::Of(*engine.activeScene());
    // Both zones bought, as a returning player has them.
    store->SetInt("SandGeneratorZone_key", 1);
    store->SetInt("SandCleanerZone_key", 1);
  }
  ~Zones() { engine.scenes().UnloadAll(); }

  // Both plots and the extra workers, through the staged start and one frame.
  void Build() {
    vl::Scene& scene = *engine.activeScene();
    vl::GameObject* generatorPlot =
        vl::Instantiate(vl::TemplateRef{"Templates/Zones/SandGeneratorPlot.json"}, scene);
    vl::GameObject* cleanerPlot =
        vl::Instantiate(vl::TemplateRef{"Templates/Zones/SandCleanerPlot.json"}, scene);
    generator = generatorPlot->GetComponent<game::ZoneSandGeneratorHandler>();
    cleaner = cleanerPlot->GetComponent<game::ZoneSandCleanerHandler>();
    auto* units = generatorPlot->GetComponent<game::ZoneSandGeneratorUnitsHandler>();
    const game::UnitWorker* model = units->unitsWorkers.front().Get();
    scene.BeginConstruction();
    for (int i = 0; i < kExtraWorkers; ++i) {
      vl::GameObject& object = scene.CreateGameObject("ExtraWorker", &generatorPlot->transform());
      auto& worker = object.AddComponent<game::UnitWorker>();
      worker.moveByPath = &object.AddComponent<game::MoveByPath>();
      worker.grabToPathTrans = model->grabToPathTrans;
      worker.goBackPathTrans = model->goBackPathTrans;
      worker.Unlock();
      units->unitsWorkers.emplace_back(&worker);
    }
    scene.EndConstruction();
    generator->AwakeAsync();
    generator->StartAsync();
    cleaner->AwakeAsync();
    cleaner->StartAsync();
    loop.Tick(1.0 / 60.0);
  }
};

void BM_ZonesLoad(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto zones = std::make_unique<Zones>();
    state.ResumeTiming();
    zones->Build();
    benchmark::DoNotOptimize(zones->generator);
    state.PauseTiming();
    zones.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ZonesLoad)->Unit(benchmark::kMillisecond);

void BM_WorkersWalkingFrame(benchmark::State& state) {
  Zones zones;
  zones.Build();
  for (const auto& w : zones.generator->unitsHandler->unitsWorkers)
    if (w) w->Unlock();
  zones.cleaner->insideMeshParticlesCount = 100;
  zones.cleaner->ChangeTimersTime(false);
  // Warm: every worker has walked its loop once and both buildings have produced.
  for (int i = 0; i < 600; ++i) {
    zones.clock->Advance(1.0 / 60.0);
    zones.generator->generatedSandCount = 10;  // nobody collects: keep the workers busy
    zones.loop.Tick(1.0 / 60.0);
  }
  std::vector<int64_t> allocations;
  allocations.reserve(1 << 16);
  int walking = 0;
  for (auto _ : state) {
    zones.clock->Advance(1.0 / 60.0);
    zones.generator->generatedSandCount = 10;
    const uint64_t before = vl::AllocationCount();
    zones.loop.Tick(1.0 / 60.0);
    const uint64_t after = vl::AllocationCount();
    if (allocations.size() < allocations.capacity())
      allocations.push_back(static_cast<int64_t>(after - before));
  }
  for (const auto& w : zones.generator->unitsHandler->unitsWorkers)
    if (w && w->moveByPath && w->moveByPath->IsMoving()) ++walking;
  std::sort(allocations.begin(), allocations.end());
  const bool counted = vl::AllocationCountingAvailable() && !allocations.empty();
  state.counters["alloc_p50"] = counted ? static_cast<double>(allocations[allocations.size() / 2]) : -1.0;
  state.counters["alloc_max"] = counted ? static_cast<double>(allocations.back()) : -1.0;
  state.counters["workers"] = static_cast<double>(zones.generator->unitsHandler->unitsWorkers.size());
  state.counters["walking_at_end"] = walking;
}
BENCHMARK(BM_WorkersWalkingFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
