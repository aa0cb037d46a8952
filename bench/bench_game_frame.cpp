// The whole game, one frame at a time: the headless application with the Vellmora module and --autoplay on a
// main level (the built-in player digs, drives to the sale pad, sells and goes back), from a fresh data
// folder. After a warm-up of kWarmUpFrames (the level build, first spawns, pool growth) each iteration is
// one Application::Frame(): input, fixed steps with physics, update, routines, tweens, late update, the null
// renderer and the UI. Reported beside Google Benchmark's mean: the frame-time percentiles p50 and p99 (ms)
// and the heap allocations per frame (p50, max) from engine_core's counter (-1: this build does not count),
// and what the autoplay sold, so a run that stopped playing shows at once.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/application.h"
#include "engine/core/alloc_counter.h"
#include "game/economy/sale/sale_stats.h"
#include "game/flow/vellmora_module.h"
#include "game/vehicle/digging_stats.h"

namespace {

constexpr int kWarmUpFrames = 600;     // 10 s of game time: the level is built and the first load is dug
constexpr int kMeasuredFrames = 3600;  // one minute of game time at 60 frames a second

double Percentile(std::vector<double> values, double q) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const size_t index = std::min(values.size() - 1, static_cast<size_t>(q * static_cast<double>(values.size())));
  return values[index];
}

void BM_GameFrame(benchmark::State& state, const char* level) {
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

  const bool counting = vl::AllocationCountingAvailable();
  std::vector<double> ms, allocations;
  ms.reserve(kMeasuredFrames);
  allocations.reserve(kMeasuredFrames);
  for (auto _ : state) {
    const uint64_t before = vl::AllocationCount();
    const auto start = std::chrono::steady_clock::now();
    app.Frame();
    const auto end = std::chrono::steady_clock::now();
    const uint64_t after = vl::AllocationCount();
    ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    allocations.push_back(static_cast<double>(after - before));
  }
  const game::SaleStats sold = game::CollectSaleStats();
  const game::DiggingStats dug = game::CollectDiggingStats();
  state.counters["p50_ms"] = Percentile(ms, 0.50);
  state.counters["p99_ms"] = Percentile(ms, 0.99);
  state.counters["max_ms"] = Percentile(ms, 1.0);
  state.counters["allocs_p50"] = counting ? Percentile(allocations, 0.50) : -1.0;
  state.counters["allocs_max"] = counting ? Percentile(allocations, 1.0) : -1.0;
  state.counters["salesRuns"] = static_cast<double>(sold.salesRuns);
  state.counters["soldUnits"] = static_cast<double>(sold.soldUnits);
  state.counters["piecesLive"] = dug.piecesLive;
  state.counters["storageFilled"] = dug.storageFilled;
  app.Finish();
  std::filesystem::remove_all(dataDir);
}

}  // namespace

BENCHMARK_CAPTURE(BM_GameFrame, Level1, "Level1")->Iterations(kMeasuredFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GameFrame, Level3, "Level3")->Iterations(kMeasuredFrames)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
