// Popups in the running game, drawn every frame on the offscreen renderer (OpenGL on Mesa's llvmpipe when
// there is no display), UI included: the tutorial level is built, the world stands still, and then
//   PopupShown/<name>: the popup is opened and has faded in; each iteration is one frame with it on screen;
//   PopupOpenClose/<name>: each iteration is one cycle of the popup opened, shown for 30 frames, closed and
//                      faded out (60 frames in all), once the first cycle has built it and two more have
//                      warmed up; a closed popup waits hidden and the next open shows it again. The
//                      cycle without a popup ("none") gives the 60 frames' own allocations to compare.
// Reported beside Google Benchmark's mean: frame-time percentiles (p50_ms, p99_ms) and heap allocations per
// frame (alloc_p50, alloc_max; -1: this build does not count), and for the cycles the allocations of one
// whole cycle (alloc_per_cycle; every frame's, the world's periodic work included), of the first cycle
// that built the popup (alloc_first_cycle), and the popups kept at the end (kept).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/core/alloc_counter.h"
#include "game_run.h"
#include "game/presentation/game_screen.h"

namespace {

constexpr int kWarmUpFrames = 240;
using vl_bench::Frames;
using vl_bench::Percentile;

struct Run : vl_bench::GameRun {
  bool Start(benchmark::State& state) {
    return GameRun::Start(state, "popups", "Tutorial", /*autoplay=*/false, kWarmUpFrames) &&
           game::GameScreen::Instance != nullptr;
  }
};

void BM_PopupShown(benchmark::State& state, const char* name) {
  Run run;
  if (!run.Start(state)) return;
  if (*name) game::GameScreen::Instance->OpenPopup(name, /*skipBlackButton=*/true, nullptr);
  Frames(*run.app, 60, nullptr, nullptr);  // opened and faded in
  std::vector<double> ms, allocations;
  for (auto _ : state) Frames(*run.app, 1, &ms, &allocations);
  const bool counting = vl::AllocationCountingAvailable();
  state.counters["p50_ms"] = Percentile(ms, 0.5);
  state.counters["p99_ms"] = Percentile(ms, 0.99);
  state.counters["alloc_p50"] = counting ? Percentile(allocations, 0.5) : -1;
  state.counters["alloc_max"] = counting ? Percentile(allocations, 1.0) : -1;
}

void BM_PopupOpenClose(benchmark::State& state, const char* name) {
  Run run;
  if (!run.Start(state)) return;
  const auto cycle = [&](std::vector<double>* ms, std::vector<double>* allocations) {
    if (*name) game::GameScreen::Instance->OpenPopup(name, /*skipBlackButton=*/false, nullptr);
    Frames(*run.app, 30, ms, allocations);
    if (*name) game::GameScreen::Instance->CloseCurrentPopup();
    Frames(*run.app, 30, ms, allocations);
  };
  std::vector<double> first;
  cycle(nullptr, &first);                         // the popup and its panel are built
  for (int i = 0; i < 2; ++i) cycle(nullptr, nullptr);  // warm: lists grown, texts at their longest
  std::vector<double> ms, allocations;
  for (auto _ : state) cycle(&ms, &allocations);
  const bool counting = vl::AllocationCountingAvailable();
  double total = 0, firstTotal = 0;
  for (double a : allocations) total += a;
  for (double a : first) firstTotal += a;
  state.counters["p50_ms"] = Percentile(ms, 0.5);
  state.counters["p99_ms"] = Percentile(ms, 0.99);
  state.counters["alloc_p50"] = counting ? Percentile(allocations, 0.5) : -1;
  state.counters["alloc_max"] = counting ? Percentile(allocations, 1.0) : -1;
  state.counters["alloc_per_cycle"] =
      counting ? total / static_cast<double>(std::max<int64_t>(1, state.iterations())) : -1;
  state.counters["alloc_first_cycle"] = counting ? firstTotal : -1;
  state.counters["kept"] = game::GameScreen::Instance->keptCount();
}

}  // namespace

BENCHMARK_CAPTURE(BM_PopupShown, none, "")->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PopupShown, Pause, "PausePopup")->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PopupShown, Settings, "SettingsPopup")->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PopupShown, DailyRewards, "StickyFactorPopup")->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PopupOpenClose, none, "")->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PopupOpenClose, Pause, "PausePopup")->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PopupOpenClose, Settings, "SettingsPopup")->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PopupOpenClose, DailyRewards, "StickyFactorPopup")
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
