// Physics step cost and allocations: a pile of small boxes on a ground box, stepped at 0.02 s, with the
// world alone and through the scene's PhysicsSystem (transform sync, write-back and event delivery).
//
// Counters: median_ms = median wall time of one step; allocs_per_step = heap allocations per step once warm
// (engine_core counts every operator new of the process).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "engine/core/alloc_counter.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/time/frame_loop.h"

namespace {

constexpr float kDt = 0.02f;
constexpr float kPiece = 0.2f;  // edge of a sand piece, metres

enum class Layout {
  Tumbling,  // columns of 6 or so, staggered, a little apart: they topple into one heap and stay awake
  Resting,   // stacks of at most 4, apart from each other: they settle and fall asleep
};

// Where piece i of `count` starts.
glm::vec3 PiecePosition(Layout layout, int i, int count) {
  if (layout == Layout::Tumbling) {
    const int side = std::max(1, static_cast<int>(std::sqrt(count / 6.0)));
    const int column = i % (side * side);
    const int layer = i / (side * side);
    const float pitch = kPiece * 1.15f;
    return {(column % side - side * 0.5f) * pitch + (layer % 2) * 0.03f, kPiece * 0.6f + layer * pitch,
            (column / side - side * 0.5f) * pitch};
  }
  // Stacks taller than 4 of these small pieces are not reliably stable at a 0.02 s step in Bullet (one
  // wobbling piece keeps its whole island awake), so the resting case stops at 4.
  const int columns = (count + 3) / 4;
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(columns))));
  const int column = i % columns;
  const int layer = i / columns;
  const float pitch = kPiece * 1.5f;
  return {(column % side - side * 0.5f) * pitch, kPiece * 0.5f + layer * kPiece * 1.001f,
          (column / side - side * 0.5f) * pitch};
}

struct Pile {
  Pile(Layout layout, int count) {
    vl::BodyDef ground;
    ground.type = vl::BodyType::Static;
    ground.pose.position = {0, -0.5f, 0};
    vl::ColliderDef groundShape;
    groundShape.shape = vl::ShapeDesc::Box({40, 1, 40});
    world.CreateCollider(world.CreateBody(ground), groundShape);
    for (int i = 0; i < count; ++i) {
      vl::BodyDef def;
      def.pose.position = PiecePosition(layout, i, count);
      vl::ColliderDef shape;
      shape.shape = vl::ShapeDesc::Box(glm::vec3(kPiece));
      world.CreateCollider(world.CreateBody(def), shape);
    }
  }
  vl::PhysicsWorld world;
};

double Median(std::vector<double>& v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

// Times each step; reports the median and the allocations per step.
template <class StepFn>
void Measure(benchmark::State& state, StepFn&& step) {
  std::vector<double> ms;
  ms.reserve(1024);
  const uint64_t allocsBefore = vl::AllocationCount();
  int64_t steps = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    step();
    const auto t1 = std::chrono::steady_clock::now();
    const double s = std::chrono::duration<double>(t1 - t0).count();
    state.SetIterationTime(s);
    if (ms.size() < ms.capacity()) ms.push_back(s * 1000.0);
    ++steps;
  }
  const uint64_t allocs = vl::AllocationCount() - allocsBefore;
  state.counters["median_ms"] = Median(ms);
  state.counters["allocs_per_step"] = steps ? static_cast<double>(allocs) / static_cast<double>(steps) : 0.0;
}

// A heap that formed from toppled columns, 2 s after the drop: every body awake (a heap this size never
// sleeps in Bullet: some piece always wobbles), contacts changing. The worst case.
void BM_WorldStepTumblingPile(benchmark::State& state) {
  Pile pile(Layout::Tumbling, static_cast<int>(state.range(0)));
  for (int i = 0; i < 100; ++i) pile.world.Step(kDt);
  Measure(state, [&] { pile.world.Step(kDt); });
  state.counters["awake_bodies"] = static_cast<double>(pile.world.movedBodies().size());
  state.counters["contact_pairs"] = static_cast<double>(pile.world.events().collisionStay.size());
}

// Stacks at rest after 6 s: asleep, their contacts kept and reported as stays.
void BM_WorldStepRestingStacks(benchmark::State& state) {
  Pile pile(Layout::Resting, static_cast<int>(state.range(0)));
  for (int i = 0; i < 300; ++i) pile.world.Step(kDt);
  Measure(state, [&] { pile.world.Step(kDt); });
  state.counters["awake_bodies"] = static_cast<double>(pile.world.movedBodies().size());
  state.counters["contact_pairs"] = static_cast<double>(pile.world.events().collisionStay.size());
}

// The same pile made of components in a scene, stepped by the frame loop (one fixed step per frame).
struct ScenePile {
  ScenePile(Layout layout, int count, bool kinematic = false) : loop(engine) {
    vl::Scene& scene = engine.scenes().CreateScene("Bench");
    vl::GameObject& ground = scene.CreateGameObject("Ground");
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<vl::BoxCollider>().SetSize({40, 1, 40});
    for (int i = 0; i < count; ++i) {
      vl::GameObject& go = scene.CreateGameObject("Piece");
      go.transform().SetPosition(PiecePosition(layout, i, count));
      auto& rb = go.AddComponent<vl::Rigidbody>();
      if (kinematic) rb.SetIsKinematic(true);
      go.AddComponent<vl::BoxCollider>().SetSize(glm::vec3(kPiece));
      pieces.push_back(&go);
    }
  }
  ~ScenePile() { engine.scenes().UnloadAll(); }
  vl::PhysicsSystem& physics() { return vl::PhysicsSystem::Of(*engine.activeScene()); }
  vl::Engine engine;
  vl::FrameLoop loop;
  std::vector<vl::GameObject*> pieces;
};

// A whole frame with one fixed step: sync, step, write-back of moved bodies, delivery of every stay.
void BM_SystemFrameTumblingPile(benchmark::State& state) {
  ScenePile pile(Layout::Tumbling, static_cast<int>(state.range(0)));
  for (int i = 0; i < 100; ++i) pile.loop.Tick(kDt);
  Measure(state, [&] { pile.loop.Tick(kDt); });
}

void BM_SystemFrameRestingStacks(benchmark::State& state) {
  ScenePile pile(Layout::Resting, static_cast<int>(state.range(0)));
  for (int i = 0; i < 300; ++i) pile.loop.Tick(kDt);
  Measure(state, [&] { pile.loop.Tick(kDt); });
}

// The sync alone when nothing moved: one change-count check per rigidbody and collider.
void BM_SystemSyncIdle(benchmark::State& state) {
  ScenePile pile(Layout::Resting, static_cast<int>(state.range(0)));
  for (int i = 0; i < 300; ++i) pile.loop.Tick(kDt);
  Measure(state, [&] { pile.physics().SyncTransforms(); });
}

// The sync when every kinematic body's transform moved (each becomes a kinematic target). The transform
// moves happen outside the timed region.
void BM_SystemSyncAllMoved(benchmark::State& state) {
  ScenePile pile(Layout::Resting, static_cast<int>(state.range(0)), true);
  pile.loop.Tick(kDt);
  float x = 0;
  std::vector<double> ms;
  ms.reserve(1024);
  const uint64_t allocsBefore = vl::AllocationCount();
  int64_t n = 0;
  for (auto _ : state) {
    x += 0.001f;
    for (vl::GameObject* go : pile.pieces) go->transform().Translate({0.001f, 0, 0});
    const auto t0 = std::chrono::steady_clock::now();
    pile.physics().SyncTransforms();
    const auto t1 = std::chrono::steady_clock::now();
    const double s = std::chrono::duration<double>(t1 - t0).count();
    state.SetIterationTime(s);
    if (ms.size() < ms.capacity()) ms.push_back(s * 1000.0);
    ++n;
  }
  state.counters["median_ms"] = Median(ms);
  state.counters["allocs_per_step"] = n ? static_cast<double>(vl::AllocationCount() - allocsBefore) / n : 0.0;
  benchmark::DoNotOptimize(x);
}

}  // namespace

BENCHMARK(BM_WorldStepTumblingPile)
    ->Arg(200)
    ->Arg(1000)
    ->Arg(3000)
    ->Iterations(100)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorldStepRestingStacks)
    ->Arg(200)
    ->Arg(1000)
    ->Arg(3000)
    ->Iterations(200)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SystemFrameTumblingPile)
    ->Arg(200)
    ->Arg(1000)
    ->Arg(3000)
    ->Iterations(100)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SystemFrameRestingStacks)
    ->Arg(200)
    ->Arg(1000)
    ->Arg(3000)
    ->Iterations(200)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SystemSyncIdle)
    ->Arg(200)
    ->Arg(1000)
    ->Arg(3000)
    ->Iterations(200)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SystemSyncAllMoved)
    ->Arg(200)
    ->Arg(1000)
    ->Arg(3000)
    ->Iterations(200)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
