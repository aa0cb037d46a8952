// The cell grid as the vehicle's load box at its largest: 2,600 cells (10 x 10 a floor, 26 floors), with
// its own operations only (the transporter and storage around it are measured by bench_digging_storage).
//
// Rows:
//   GridGenerate         building the 2,600 cells and their scene objects (once per level; allocates)
//   GridFillFirstEmpty   filling the box one unit at a time into the first empty non-blocked cell, the way
//                        the transporter places units, then emptying it; time per unit placed
//   GridTakeFromTop/N    GetCellsFromTopInCount(N, false) on a full box (a sale group of N)
//   GridIsFull/...       GetIsFull on a full box (walks every cell) and on a box with one free top cell
//   GridCounts           GetFilledCellsCount + GetUnlockedCellsCount on a full box
//
// Counters: allocs_per_op, heap allocations per operation counted by engine_core (-1 when the build does
// not count them); every row but GridGenerate must show 0.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/alloc_counter.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/components/mesh_renderer.h"
#include "game/digging/inner_cell.h"
#include "game/digging/mesh_particle_dummy.h"
#include "game/digging/move_to_transform.h"
#include "game/digging/plane_transforms_grid_generator.h"

namespace {

constexpr int kFloors = 26;
constexpr int kCells = 10 * 10 * kFloors;

struct Box {
  vl::Engine engine;
  vl::Scene* scene = nullptr;
  game::PlaneTransformsGridGenerator* grid = nullptr;
  std::vector<game::MeshParticleDummy*> units;

  explicit Box(bool makeUnits = true) {
    scene = &engine.scenes().CreateScene("Bench");
    vl::GameObject& plane = scene->CreateGameObject("LoadBox");
    vl::GameObject& floor = scene->CreateGameObject("Floor", &plane.transform());
    floor.transform().SetLocalScale(glm::vec3(1.6f, 1.0f, 2.0f));
    auto& mesh = floor.AddComponent<vl::MeshRenderer>();
    mesh.mesh = vl::MeshKind::Plane;
    grid = &plane.AddComponent<game::PlaneTransformsGridGenerator>();
    grid->targetPlaneTrans = &plane;
    grid->targetPlaneMeshFilter = &mesh;
    grid->floorsCount = kFloors;
    grid->floorsOffset = 0.18f;
    if (!makeUnits) return;
    grid->GenerateGrid();
    units.reserve(kCells);
    for (int i = 0; i < kCells; ++i) {
      scene->BeginConstruction();
      vl::GameObject& object = scene->CreateGameObject("Unit");
      object.AddComponent<game::MoveToTransform>();
      units.push_back(&object.AddComponent<game::MeshParticleDummy>());
      scene->EndConstruction();
    }
  }
  // The transporter's placement rule: the first empty cell that is not blocked, in creation order.
  game::InnerCell* FirstFree() const {
    for (game::InnerCell* cell : grid->innerCells)
      if (!cell->isBlocked && cell->GetIsEmpty()) return cell;
    return nullptr;
  }
  void FillAll() {
    for (int i = 0; i < kCells; ++i) grid->innerCells[i]->PutObjectInside(units[i], false);
  }
};

double AllocsPerOp(uint64_t before, int64_t ops) {
  if (!vl::AllocationCountingAvailable()) return -1.0;
  return ops > 0 ? static_cast<double>(vl::AllocationCount() - before) / static_cast<double>(ops) : 0.0;
}

void GridGenerate(benchmark::State& state) {
  Box box(false);
  uint64_t allocs = 0;
  for (auto _ : state) {
    const uint64_t before = vl::AllocationCount();
    box.grid->GenerateGrid();
    allocs += vl::AllocationCount() - before;
    state.PauseTiming();
    box.scene->FlushDestroyed();  // the previous generation's cell objects
    state.ResumeTiming();
    benchmark::DoNotOptimize(box.grid->initCellsCount);
  }
  state.counters["cells"] = static_cast<double>(box.grid->initCellsCount);
  state.counters["allocs_per_op"] =
      vl::AllocationCountingAvailable()
          ? static_cast<double>(allocs) / static_cast<double>(state.iterations())
          : -1.0;
}
BENCHMARK(GridGenerate)->Unit(benchmark::kMillisecond);

void GridFillFirstEmpty(benchmark::State& state) {
  Box box;
  uint64_t allocs = 0;
  int64_t placed = 0;
  for (auto _ : state) {
    const uint64_t before = vl::AllocationCount();
    for (int i = 0; i < kCells; ++i) box.FirstFree()->PutObjectInside(box.units[i], false);
    allocs += vl::AllocationCount() - before;
    placed += kCells;
    benchmark::DoNotOptimize(box.grid->GetIsFull());
    box.grid->ClearAllCellsInnerObjects();
  }
  state.counters["per_unit"] = benchmark::Counter(static_cast<double>(placed),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_op"] =
      vl::AllocationCountingAvailable() ? static_cast<double>(allocs) / static_cast<double>(placed) : -1.0;
}
BENCHMARK(GridFillFirstEmpty)->Unit(benchmark::kMillisecond);

void GridTakeFromTop(benchmark::State& state) {
  Box box;
  box.FillAll();
  const int group = static_cast<int>(state.range(0));
  box.grid->GetCellsFromTopInCount(group, false);  // warm
  const uint64_t before = vl::AllocationCount();
  for (auto _ : state) benchmark::DoNotOptimize(box.grid->GetCellsFromTopInCount(group, false).Count());
  state.counters["allocs_per_op"] = AllocsPerOp(before, static_cast<int64_t>(state.iterations()));
}
BENCHMARK(GridTakeFromTop)->Arg(10)->Arg(100)->Arg(1500);

void GridIsFull(benchmark::State& state) {
  Box box;
  box.FillAll();
  const bool oneFree = state.range(0) != 0;
  if (oneFree) box.grid->innerCells.back()->RemoveInnerObj();
  const uint64_t before = vl::AllocationCount();
  for (auto _ : state) benchmark::DoNotOptimize(box.grid->GetIsFull());
  state.counters["allocs_per_op"] = AllocsPerOp(before, static_cast<int64_t>(state.iterations()));
  state.SetLabel(oneFree ? "one free top cell" : "full");
}
BENCHMARK(GridIsFull)->Arg(0)->Arg(1);

void GridCounts(benchmark::State& state) {
  Box box;
  box.FillAll();
  const uint64_t before = vl::AllocationCount();
  for (auto _ : state) {
    benchmark::DoNotOptimize(box.grid->GetFilledCellsCount(true));
    benchmark::DoNotOptimize(box.grid->GetUnlockedCellsCount());
  }
  state.counters["allocs_per_op"] = AllocsPerOp(before, static_cast<int64_t>(state.iterations()));
}
BENCHMARK(GridCounts);

}  // namespace

BENCHMARK_MAIN();
