// The whole game, one frame at a time: the headless application with the Vellmora module and --autoplay on a
// main level (the built-in player digs, drives to the sale pad, sells and goes back), from a fresh data
// folder. After a warm-up of kWarmUpFrames (the level build, first spawns, pool growth) each iteration is
// one Application::Frame(): input, fixed steps with physics, update, routines, tweens, late update, the null
// renderer and the UI. Reported beside Google Benchmark's mean: the frame-time percentiles p50 and p99 (ms),
// the same for the game's logic and physics alone (logic_p50_ms, logic_p99_ms: the frame without its drawing
// part, the render systems and the UI, which a real renderer replaces), the heap allocations per frame (p50,
// max) from engine_core's counter (-1: this build does not count), and what the autoplay sold, so a run that
// stopped playing shows at once.
//
// The stress cases play Level1 the same way, but after the warm-up the level's ResourcePoolsReserve is raised
// to the stress load and applied again (pools filled, physics room made), as a level authored for such a
// pile would have it at its load, the load box grid is rebuilt larger (its densities and floors raised, the
// lifting capacity raised to match), kStressFilledCells of its cells are filled at once, kStressPieces sand
// pieces are spawned, and the snapshot's storage is prepared for them: in Level1Stress dropped onto the vehicle, so
// that every one freezes onto it and rides along (the worst case: about twelve times the pile a shovel
// holds in play), in Level1StressSpill spread over the ground around it, as pieces spilled off the shovel.
// The pieces and cells live right after that are reported (stressPiecesAtStart, stressFilledAtStart), beside
// how many this benchmark spawned and placed (stressSpawned, stressPlaced), and the most pieces riding under
// the vehicle's holder in a measured frame (stressRidingMax). The autoplay goes on selling.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/application.h"
#include "engine/core/alloc_counter.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "game/composition/vellmora_module.h"
#include "game/digging/mesh_particles.h"
#include "game/digging/mesh_particles_rb_affector.h"
#include "game/digging/plane_transforms_grid_generator.h"
#include "game/digging/player_shovel.h"
#include "game/digging/player_shovel_resources_storage.h"
#include "game/digging/resource_manager.h"
#include "game/digging/resource_pools.h"
#include "game/digging/resource_pools_reserve.h"
#include "game/digging/resource_transporter.h"
#include "game/digging/vehicle/digging_stats.h"
#include "game/digging/vehicle/player.h"
#include "game/digging/vehicle/player_controller.h"
#include "game/digging/vehicle/player_logic.h"
#include "game/ground/object_config.h"
#include "game/ground/player_config.h"
#include "game/persistence/saving_system.h"
#include "game/sale/sale_stats.h"

namespace {

constexpr int kWarmUpFrames = 600;     // 10 s of game time: the level is built and the first load is dug
constexpr int kMeasuredFrames = 3600;  // one minute of game time at 60 frames a second

constexpr int kStressPieces = 2000;           // live sand pieces made for the stress case
constexpr int kStressFilledCells = 2600;      // load box cells filled for the stress case
constexpr int kStressHeadroom = 600;          // pieces and units activated once beyond the stress load
constexpr float kStressHolderReach = 1.0e4f;  // metres: every riding-case piece settles onto the holder

enum class StressPieces { OnTheVehicle, SpilledAround };

// Rebuilds the load box larger, fills kStressFilledCells of it at once and spawns kStressPieces pieces.
// False (with the reason) when the level has no vehicle, load box or pools.
bool MakeStressLoad(vl::Application& app, StressPieces where, std::string& error, int& spawned, int& placed) {
  spawned = 0;
  placed = 0;
  game::Player* player = game::PlayerLogic::Instance ? game::PlayerLogic::Instance->player() : nullptr;
  game::PlayerShovel* shovel = player ? player->Shovel.Get() : nullptr;
  game::PlayerShovelResourcesStorage* storage = shovel ? shovel->playerShovelResourcesStorage.Get() : nullptr;
  game::PlaneTransformsGridGenerator* grid = storage ? storage->connectedGridGenerator.Get() : nullptr;
  game::ResourceTransporter* transporter = storage ? storage->transporter.Get() : nullptr;
  if (!grid || !transporter || !game::MeshParticlesPool::Instance || !game::MeshParticleDummyPool::Instance) {
    error = "no vehicle, load box or piece pool in the level";
    return false;
  }
  // The rebuild drops the old cells, so no unit may be flying to one: transport is paused until the flights
  // have landed. Then the box is emptied, so no unit stays in a cell that goes away.
  const bool wasEnabled = transporter->GetIsMeshParticlesTransportEnabled();
  transporter->SetIsMeshParticlesTransportEnabled(false);
  for (int i = 0; i < kWarmUpFrames && transporter->FlyingCount() > 0; ++i) app.Frame();
  transporter->SetIsMeshParticlesTransportEnabled(wasEnabled);
  if (transporter->FlyingCount() > 0) {
    error = "units still flying to the load box after the pause";
    return false;
  }
  for (game::MeshParticleDummy* unit : std::vector<game::MeshParticleDummy*>(grid->GetAllInnerResources()))
    if (unit) transporter->RemoveResourceFromStorage(*unit);
  grid->cellsDensityX = 26;
  grid->cellsDensityZ = 20;
  const int perFloor = std::max(1, grid->CountX() * grid->CountZ());
  grid->floorsCount = (kStressFilledCells + perFloor - 1) / perFloor;
  grid->GenerateGrid();
  // The stress box lifts every cell: the box gets a lifting table of its own, the asset stays as loaded.
  static game::PlayerConfig stressLifting;
  stressLifting = game::ObjectConfig::GetConfig<game::PlayerConfig>();
  stressLifting.Lifting.MaxCapacity = grid->GetAllCellsCount(true);
  storage->_config = &stressLifting;
  grid->UnlockCellsInCount(grid->GetAllCellsCount(true) - grid->GetUnlockedCellsCount());

  // The level's reservation raised to the stress load, as a level authored for such a pile would have it:
  // the pools filled and every piece out at once while nothing is measured, the physics room made for them.
  if (auto* reserve = app.engine().activeScene()->FindObjectOfType<game::ResourcePoolsReserve>(true)) {
    reserve->pieces = std::max(reserve->pieces, kStressPieces + kStressHeadroom);
    reserve->units = std::max(reserve->units, kStressFilledCells + kStressHeadroom);
    reserve->hubPartners = std::max(reserve->hubPartners, kStressPieces + kStressHeadroom);
    reserve->Apply();
  }

  const glm::vec3 origin = player->transform().position();
  for (int i = 0; i < kStressFilledCells; ++i) {
    game::MeshParticles* piece = game::ResourceManager::Spawn(game::ResourceType::YELLOW, origin);
    if (!piece) break;
    game::MeshParticleDummy* unit = piece->ConvertToDummy();
    game::MeshParticlesPool::Instance->Return(*piece);
    if (!unit || !transporter->SendResourceDummyToStorage(*unit, {}, true)) break;
    ++placed;
  }
  for (int i = 0; i < kStressPieces; ++i) {
    game::MeshParticles* piece = nullptr;
    if (where == StressPieces::OnTheVehicle) {
      // A 6 x 6 m block of five layers dropped onto the vehicle: every piece counts as thrown into the
      // shovel and rides with the vehicle wherever it came to rest (most roll off the vehicle; in play those
      // would stay behind), so all of them freeze onto the holder: its heaviest load. The pieces keep that
      // reach when the pool hands them out again, for the rest of this run.
      const glm::vec3 offset(static_cast<float>(i % 20) * 0.3f - 3.0f, 2.0f + static_cast<float>(i / 400),
                             static_cast<float>((i / 20) % 20) * 0.3f - 3.0f);
      piece = game::ResourceManager::Spawn(game::ResourceType::YELLOW, origin + offset);
      if (piece)
        if (auto* settling = piece->gameObject().GetComponent<game::MeshParticlesRBAffector>())
          settling->holderReach = kStressHolderReach;
    } else {
      // A 40 x 40 m spill around the vehicle, one piece per 0.9 m: pieces that fell off the shovel, lying
      // on the ground until the shovel pushes through them.
      const glm::vec3 offset(static_cast<float>(i % 45) * 0.9f - 20.0f, 0.6f,
                             static_cast<float>(i / 45) * 0.9f - 20.0f);
      piece = game::ResourceManager::Spawn(game::ResourceType::YELLOW, origin + offset);
      if (piece)
        if (auto* settling = piece->gameObject().GetComponent<game::MeshParticlesRBAffector>())
          settling->SetIsInsideShovel(false, true);
    }
    if (!piece) break;
    ++spawned;
  }
  // Headroom for what the autoplay digs and loads on top during the measured minute: spawned once and put
  // back, so that their first activation (registration, physics body) is part of the set-up, not of a frame.
  std::vector<game::MeshParticles*> spare;
  std::vector<game::MeshParticleDummy*> spareUnits;
  for (int i = 0; i < kStressHeadroom; ++i) {
    if (game::MeshParticles* piece = game::MeshParticlesPool::Instance->GetObject()) spare.push_back(piece);
    if (game::MeshParticleDummy* unit = game::MeshParticleDummyPool::Instance->GetObject())
      spareUnits.push_back(unit);
  }
  for (game::MeshParticles* piece : spare) game::MeshParticlesPool::Instance->Return(*piece);
  for (game::MeshParticleDummy* unit : spareUnits) game::MeshParticleDummyPool::Instance->Return(*unit);
  // The snapshot's storage for this many pieces and units, as a level load prepares it for its own pools.
  if (game::SavingSystem::Instance) game::SavingSystem::Instance->PrepareCapture();
  return true;
}

// Pieces parented under the vehicle's piece holder (settled in the shovel and riding along).
int RidingPieces() {
  game::Player* player = game::PlayerLogic::Instance ? game::PlayerLogic::Instance->player() : nullptr;
  game::PlayerController* controller = player ? player->Controller.Get() : nullptr;
  vl::GameObject* holder = controller ? controller->meshParticlesMassHolderTrans.Get() : nullptr;
  return holder ? static_cast<int>(holder->transform().childCount()) : 0;
}

double Percentile(std::vector<double> values, double q) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const size_t index =
      std::min(values.size() - 1, static_cast<size_t>(q * static_cast<double>(values.size())));
  return values[index];
}

void BM_GameFrame(benchmark::State& state, const char* level, bool stress,
                  StressPieces where = StressPieces::OnTheVehicle) {
  const std::filesystem::path dataDir =
      std::filesystem::temp_directory_path() / ("vellmora_bench_game_frame_" + std::string(level));
  std::filesystem::remove_all(dataDir);

  vl::AppOptions options;
  options.headless = true;
  options.autoplay = true;
  options.quiet = true;
  options.seed = 1;
  options.level = level;
  options.dataDir = dataDir.string();
  game::VellmoraModule module;
  vl::Application app(options, module);
  std::string error;
  if (!app.Start(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (int i = 0; i < kWarmUpFrames; ++i) app.Frame();
  game::DiggingStats atStart{};
  int spawned = 0, placed = 0, riding = 0;
  if (stress) {
    if (!MakeStressLoad(app, where, error, spawned, placed)) {
      state.SkipWithError(error.c_str());
      app.Finish();
      return;
    }
    atStart = game::CollectDiggingStats();
    // A second warm-up, so the pools and lists have grown to the stress load before frames are measured.
    for (int i = 0; i < kWarmUpFrames / 10; ++i) app.Frame();
  }

  const bool counting = vl::AllocationCountingAvailable();
  std::vector<double> ms, logicMs, allocations, frameAllocations;
  ms.reserve(kMeasuredFrames);
  logicMs.reserve(kMeasuredFrames);
  allocations.reserve(kMeasuredFrames);
  frameAllocations.reserve(kMeasuredFrames);
  for (auto _ : state) {
    const uint64_t before = vl::AllocationCount(), ownBefore = vl::ThreadAllocationCount();
    const auto start = std::chrono::steady_clock::now();
    app.Frame();
    const auto end = std::chrono::steady_clock::now();
    const uint64_t after = vl::AllocationCount(), ownAfter = vl::ThreadAllocationCount();
    const double frameMs = std::chrono::duration<double, std::milli>(end - start).count();
    ms.push_back(frameMs);
    logicMs.push_back(frameMs - app.frameLoop().lastDrawSeconds() * 1000.0);
    allocations.push_back(static_cast<double>(after - before));
    frameAllocations.push_back(static_cast<double>(ownAfter - ownBefore));
    if (stress) riding = std::max(riding, RidingPieces());
  }
  const game::SaleStats sold = game::CollectSaleStats();
  const game::DiggingStats dug = game::CollectDiggingStats();
  state.counters["p50_ms"] = Percentile(ms, 0.50);
  state.counters["p99_ms"] = Percentile(ms, 0.99);
  state.counters["max_ms"] = Percentile(ms, 1.0);
  state.counters["logic_p50_ms"] = Percentile(logicMs, 0.50);
  state.counters["logic_p99_ms"] = Percentile(logicMs, 0.99);
  state.counters["allocs_p50"] = counting ? Percentile(allocations, 0.50) : -1.0;
  state.counters["allocs_max"] = counting ? Percentile(allocations, 1.0) : -1.0;
  // The frame's own thread alone, as the report's allocationsPerFrame counts: allocs_max adds what worker
  // threads (the snapshot writer, template loading) allocate meanwhile.
  state.counters["allocs_max_frame"] = counting ? Percentile(frameAllocations, 1.0) : -1.0;
  state.counters["salesRuns"] = static_cast<double>(sold.salesRuns);
  state.counters["soldUnits"] = static_cast<double>(sold.soldUnits);
  state.counters["piecesLive"] = dug.piecesLive;
  state.counters["storageFilled"] = dug.storageFilled;
  if (stress) {
    state.counters["stressPiecesAtStart"] = atStart.piecesLive;
    state.counters["stressFilledAtStart"] = atStart.storageFilled;
    state.counters["stressBoxCells"] = atStart.storageCells;
    state.counters["stressSpawned"] = spawned;
    state.counters["stressPlaced"] = placed;
    state.counters["stressRidingMax"] = riding;
  }
  app.Finish();
  std::filesystem::remove_all(dataDir);
}

}  // namespace

BENCHMARK_CAPTURE(BM_GameFrame, Level1, "Level1", false)
    ->Iterations(kMeasuredFrames)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GameFrame, Level2, "Level2", false)
    ->Iterations(kMeasuredFrames)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GameFrame, Level3, "Level3", false)
    ->Iterations(kMeasuredFrames)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GameFrame, Level4, "Level4", false)
    ->Iterations(kMeasuredFrames)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GameFrame, Level5, "Level5", false)
    ->Iterations(kMeasuredFrames)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GameFrame, Level1Stress, "Level1", true)
    ->Iterations(kMeasuredFrames)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GameFrame, Level1StressSpill, "Level1", true, StressPieces::SpilledAround)
    ->Iterations(kMeasuredFrames)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
