// The vehicle's load box at its largest: 2,600 cells (10 x 10 cells a floor, 26 floors). Measured:
//   - a whole cycle: every cell filled through the transporter, then everything taken from the top in sale
//     groups of 10, per unit moved;
//   - frames of a steady load: units flying into the box each frame and groups taken from the top once it
//     is full, stepped by the frame loop, with heap allocations per frame once warm (the target is 0);
//   - the full test of a full box (every cell walked).
// Allocations come from the process-wide counter of engine_core (VL_COUNT_ALLOCATIONS); -1 means the build
// does not count them.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/assets/config_store.h"
#include "engine/core/alloc_counter.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/components/mesh_renderer.h"
#include "engine/time/frame_loop.h"
#include "game/digging/inner_cell.h"
#include "game/digging/mesh_particle_dummy.h"
#include "game/digging/move_to_transform.h"
#include "game/digging/plane_transforms_grid_generator.h"
#include "game/digging/player_shovel_resources_storage.h"
#include "game/digging/resource_transporter.h"
#include "game/ground/object_config.h"
#include "game/ground/player_config.h"

namespace {

constexpr int kCells = 2600;
constexpr int kGroup = 10;  // units a sale takes from the top per step

// A load box of 2,600 usable cells and as many units, made once per benchmark.
struct Box {
  vl::Engine engine;
  vl::FrameLoop loop{engine};
  vl::Scene* scene = nullptr;
  game::PlaneTransformsGridGenerator* grid = nullptr;
  game::ResourceTransporter* transporter = nullptr;
  game::PlayerShovelResourcesStorage* storage = nullptr;
  game::PlayerConfig config;
  std::vector<game::MeshParticleDummy*> units;

  Box() {
    scene = &engine.scenes().CreateScene("Bench");
    config.Lifting.MaxCapacity = kCells;
    scene->BeginConstruction();
    vl::GameObject& box = scene->CreateGameObject("LoadBox");
    auto& floor = box.AddComponent<vl::MeshRenderer>();
    grid = &box.AddComponent<game::PlaneTransformsGridGenerator>();
    grid->targetPlaneTrans = &box;
    grid->targetPlaneMeshFilter = &floor;
    grid->cellsDensityX = 10;
    grid->cellsDensityZ = 10;
    grid->floorsCount = kCells / 100;
    grid->isHaveBlockedCells = true;
    grid->initAvailableCellsCount = 0;
    transporter = &box.AddComponent<game::ResourceTransporter>();
    transporter->_gridGenerator = grid;
    storage = &box.AddComponent<game::PlayerShovelResourcesStorage>();
    storage->_config = &config;
    storage->transporter = transporter;
    storage->connectedGridGenerator = grid;
    for (int i = 0; i < kCells; ++i) {
      vl::GameObject& u = scene->CreateGameObject("Unit");
      u.transform().SetPosition(glm::vec3(0.0f, 2.0f, -3.0f));
      u.AddComponent<game::MoveToTransform>();
      units.push_back(&u.AddComponent<game::MeshParticleDummy>());
    }
    scene->EndConstruction();
    grid->GenerateGrid();
    loop.Tick(1.0 / 60.0);  // the storage unlocks the box to the capacity
  }

  // Takes up to `count` units from the top of the box, as a sale step does.
  int TakeFromTop(int count) {
    game::CellStack& cells = grid->GetCellsFromTopInCount(count, false);
    int taken = 0;
    for (game::InnerCell* cell : cells)
      if (game::MeshParticleDummy* unit = cell->GetInnerObject()) {
        transporter->RemoveResourceFromStorage(*unit);
        ++taken;
      }
    return taken;
  }
};

void Report(benchmark::State& state, std::uint64_t allocationsBefore, double itemsPerIteration,
            const char* perItem, const char* allocsName) {
  const double iterations = static_cast<double>(state.iterations());
  state.counters[perItem] = benchmark::Counter(itemsPerIteration * iterations,
                                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters[allocsName] =
      vl::AllocationCountingAvailable()
          ? static_cast<double>(vl::AllocationCount() - allocationsBefore) / iterations
          : -1.0;
}

// Fill all 2,600 cells (placed at once) and empty the box from the top in groups of 10.
void BM_StorageFillAndTakeFromTop(benchmark::State& state) {
  Box box;
  auto cycle = [&box] {
    for (game::MeshParticleDummy* u : box.units) box.transporter->SendResourceDummyToStorage(*u, {}, true);
    int taken = 0;
    while (int n = box.TakeFromTop(kGroup)) taken += n;
    return taken;
  };
  cycle();  // warm: children lists of the cell objects and the scene's roots have grown
  const std::uint64_t before = vl::AllocationCount();
  for (auto _ : state) benchmark::DoNotOptimize(cycle());
  Report(state, before, 2.0 * kCells, "ns_per_unit_moved", "allocs_per_cycle");
}
BENCHMARK(BM_StorageFillAndTakeFromTop)->Unit(benchmark::kMillisecond);

// Frames of a steady load: 20 units fly in each frame while there is room; a full box loses 100 units from
// the top per frame (a sale) until it is empty, and filling starts again.
void BM_StorageFrames(benchmark::State& state) {
  Box box;
  size_t next = 0;
  bool selling = false;
  auto frame = [&] {
    if (!selling) {
      for (int i = 0; i < 20; ++i) {
        game::MeshParticleDummy* u = box.units[next];
        if (u->ConnectedCell() || !box.transporter->SendResourceDummyToStorage(*u)) break;
        next = (next + 1) % box.units.size();
      }
      if (box.storage->GetIsFull() && box.transporter->FlyingCount() == 0) selling = true;
    } else {
      for (int i = 0; i < 100 / kGroup; ++i) box.TakeFromTop(kGroup);
      if (box.storage->GetFilledCellsCount() == 0) selling = false;
    }
    box.loop.Tick(1.0 / 60.0);
  };
  // Warm over two whole cycles: every flight, seat and sale path has run and every list has its size.
  for (int i = 0; i < 2 * (kCells / 20 + 200 + kCells / 100); ++i) frame();
  const std::uint64_t before = vl::AllocationCount();
  for (auto _ : state) frame();
  Report(state, before, 1.0, "ns_per_frame", "allocs_per_frame");
  state.counters["filled_cells"] = box.storage->GetFilledCellsCount();
}
BENCHMARK(BM_StorageFrames)->Unit(benchmark::kMicrosecond);

// The full test of a full box: every one of the 2,600 cells is looked at.
void BM_StorageIsFull(benchmark::State& state) {
  Box box;
  for (game::MeshParticleDummy* u : box.units) box.transporter->SendResourceDummyToStorage(*u, {}, true);
  const std::uint64_t before = vl::AllocationCount();
  for (auto _ : state) benchmark::DoNotOptimize(box.storage->GetIsFull());
  Report(state, before, 1.0, "ns_per_test", "allocs_per_test");
}
BENCHMARK(BM_StorageIsFull)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
