// Tween update cost per active tween and heap allocations per update once warm (the target is 0), for value
// tweens, transform tweens and sequences; plus the timer service's update and the cost of making tweens
// from a warm pool. Allocations come from the process-wide counter of engine_core (VL_COUNT_ALLOCATIONS);
// -1 means the build does not count them.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/core/alloc_counter.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/time/timer_service.h"
#include "engine/tween/tween_manager.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Reports ns per item and allocations per iteration of the measured loop.
class Measure {
 public:
  explicit Measure(benchmark::State& state) : state_(state), before_(vl::AllocationCount()) {}
  void Finish(std::int64_t itemsPerIteration, const char* perItem = "ns_per_tween") {
    const std::uint64_t allocations = vl::AllocationCount() - before_;
    const double iterations = static_cast<double>(state_.iterations());
    state_.counters[perItem] = benchmark::Counter(static_cast<double>(itemsPerIteration) * iterations,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state_.counters["allocs_per_update"] =
        vl::AllocationCountingAvailable() ? static_cast<double>(allocations) / iterations : -1.0;
  }

 private:
  benchmark::State& state_;
  std::uint64_t before_;
};

void BM_ValueTweens(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  vl::TweenManager tweens;
  std::vector<float> values(n, 0.0f);
  for (int i = 0; i < n; ++i) {
    float* v = &values[i];
    tweens.To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 0.5f + 0.001f * (i % 100))
        .SetLoops(-1, vl::LoopType::Yoyo);
  }
  tweens.Update(vl::UpdateMode::Normal, kFrame, kFrame);  // starts them all
  Measure m(state);
  for (auto _ : state) {
    tweens.Update(vl::UpdateMode::Normal, kFrame, kFrame);
    benchmark::DoNotOptimize(values.data());
  }
  m.Finish(n);
}
BENCHMARK(BM_ValueTweens)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_TransformTweens(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  vl::Engine engine;
  vl::Scene& scene = engine.scenes().CreateScene("Bench");
  vl::TweenManager tweens;
  for (int i = 0; i < n; ++i) {
    vl::Transform& t = scene.CreateGameObject("Unit").transform();
    if (i % 2) {
      tweens.Move(t, glm::vec3(1, 2, 3), 0.5f).SetLoops(-1, vl::LoopType::Yoyo);
    } else {
      tweens.Jump(t, glm::vec3(3, 0, 1), 1.0f, 1, 0.4f).SetLoops(-1);
    }
  }
  tweens.Update(vl::UpdateMode::Normal, kFrame, kFrame);
  Measure m(state);
  for (auto _ : state) tweens.Update(vl::UpdateMode::Normal, kFrame, kFrame);
  m.Finish(n);
}
BENCHMARK(BM_TransformTweens)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Sequences of two legs and a callback, looping; counted per nested tween.
void BM_Sequences(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  vl::TweenManager tweens;
  std::vector<glm::vec3> positions(n, glm::vec3(0.0f));
  int calls = 0;
  for (int i = 0; i < n; ++i) {
    glm::vec3* p = &positions[i];
    auto get = [p] { return *p; };
    auto set = [p](glm::vec3 v) { *p = v; };
    tweens.CreateSequence()
        .Append(tweens.To(get, set, glm::vec3(1, 0, 0), 0.2f))
        .AppendCallback([&calls] { ++calls; })
        .Append(tweens.To(get, set, glm::vec3(0, 0, 0), 0.2f))
        .SetLoops(-1);
  }
  tweens.Update(vl::UpdateMode::Normal, kFrame, kFrame);
  Measure m(state);
  for (auto _ : state) tweens.Update(vl::UpdateMode::Normal, kFrame, kFrame);
  m.Finish(2 * n);
  benchmark::DoNotOptimize(calls);
}
BENCHMARK(BM_Sequences)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Making and finishing tweens on a warm pool: the record is reused, the setter's capture fits inline.
void BM_CreateAndFinish(benchmark::State& state) {
  vl::TweenManager tweens;
  tweens.Reserve(256);
  float value = 0.0f;
  auto burst = [&] {
    for (int i = 0; i < 100; ++i) {
      tweens.To([&value] { return value; }, [&value](float x) { value = x; }, 1.0f, 0.0f);
    }
    tweens.Update(vl::UpdateMode::Normal, kFrame, kFrame);
  };
  burst();
  Measure m(state);
  for (auto _ : state) burst();
  m.Finish(100);
}
BENCHMARK(BM_CreateAndFinish)->Unit(benchmark::kMicrosecond);

void BM_RepeatingTimers(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  vl::TimerService timers;
  int fired = 0;
  for (int i = 0; i < n; ++i) timers.Repeat(0.05f + 0.001f * (i % 50), -1, [&fired] { ++fired; });
  for (int i = 0; i < 60; ++i) timers.Advance(kFrame, kFrame);  // heaps at their working size
  Measure m(state);
  for (auto _ : state) timers.Advance(kFrame, kFrame);
  m.Finish(n, "ns_per_timer");
  benchmark::DoNotOptimize(fired);
}
BENCHMARK(BM_RepeatingTimers)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
