// The meta layer in the running game (Level1, headless, the offscreen renderer drawing every frame):
//   QuestTick:         one call of the once-a-second quest updater with both sections drawn (period checks,
//                      life times, the quest records written back); each iteration is one tick.
//   QuestsPopupOpen:   the quests popup opened from its HUD button and faded in, then one frame per
//                      iteration with it on screen, the updater ticking every second underneath.
//   ChestThrow:        Level4's chest boat called in and its chest opened by the shovel's touch, then one
//                      frame per iteration while it throws its gold, sinks and goes, and the boat sails off
//                      (the first 150 frames after the touch).
// Reported beside the mean: heap allocations per tick or frame (alloc_p50, alloc_max, alloc_total; -1: this
// build does not count) and frame-time percentiles for the frame cases.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/core/alloc_counter.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "game_run.h"
#include "game/meta/chest_with_gold.h"
#include "game/meta/interval_reward.h"
#include "game/meta/quest_manager.h"
#include "game/meta/quests_updater.h"
#include "game/presentation/game_screen.h"
#include "game/presentation/popups/quests_popup.h"

namespace {

constexpr int kWarmUpFrames = 300;
using vl_bench::Frames;
using vl_bench::Percentile;

struct Run : vl_bench::GameRun {
  bool Start(benchmark::State& state, const char* level = "Level1") {
    // The built-in player plays past the start popup and digs while we measure.
    if (!GameRun::Start(state, "quests", level, /*autoplay=*/true, kWarmUpFrames)) return false;
    if (!game::GameScreen::Instance || !Updater()) {
      state.SkipWithError("no game screen or quests updater after the warm-up");
      return false;
    }
    return true;
  }
  game::QuestsUpdater* Updater() const {
    vl::Scene* scene = app->engine().activeScene();
    return scene ? scene->FindObjectOfType<game::QuestsUpdater>() : nullptr;
  }
};

void Report(benchmark::State& state, const std::vector<double>& ms, const std::vector<double>& allocations) {
  const bool counting = vl::AllocationCountingAvailable();
  double total = 0;
  for (double a : allocations) total += a;
  if (!ms.empty()) {
    state.counters["p50_ms"] = Percentile(ms, 0.5);
    state.counters["p99_ms"] = Percentile(ms, 0.99);
  }
  state.counters["alloc_p50"] = counting ? Percentile(allocations, 0.5) : -1;
  state.counters["alloc_max"] = counting ? Percentile(allocations, 1.0) : -1;
  state.counters["alloc_total"] = counting ? total : -1;
}

void BM_QuestTick(benchmark::State& state) {
  Run run;
  if (!run.Start(state)) return;
  game::QuestsUpdater* updater = run.Updater();
  for (int i = 0; i < 5; ++i) updater->UpdateQuests();  // warm: records parsed and written once
  state.counters["quests"] = static_cast<double>(game::QuestManager::QuestsData().size());
  std::vector<double> allocations;
  allocations.reserve(static_cast<size_t>(state.max_iterations));
  for (auto _ : state) {
    const uint64_t a0 = vl::ThreadAllocationCount();
    updater->UpdateQuests();
    allocations.push_back(static_cast<double>(vl::ThreadAllocationCount() - a0));
  }
  Report(state, {}, allocations);
}

void BM_QuestsPopupOpen(benchmark::State& state) {
  Run run;
  if (!run.Start(state)) return;
  game::GameScreen::Instance->OpenPopup("QuestsPopup", /*skipBlackButton=*/true, nullptr);
  Frames(*run.app, 180, nullptr, nullptr);  // opened, faded in, three ticks seen
  if (!dynamic_cast<game::QuestsPopup*>(game::GameScreen::Instance->TopPopup())) {
    state.SkipWithError("the quests popup did not open");
    return;
  }
  std::vector<double> ms, allocations;
  ms.reserve(static_cast<size_t>(state.max_iterations));
  allocations.reserve(static_cast<size_t>(state.max_iterations));
  for (auto _ : state) Frames(*run.app, 1, &ms, &allocations);
  Report(state, ms, allocations);
}

void BM_ChestThrow(benchmark::State& state) {
  Run run;
  if (!run.Start(state, "Level4")) return;
  vl::Scene* scene = run.app->engine().activeScene();
  game::IntervalReward* boat = scene ? scene->FindObjectOfType<game::IntervalReward>() : nullptr;
  if (!boat || !boat->_chest) {
    state.SkipWithError("no chest boat in Level4");
    return;
  }
  boat->ShowBoat();  // brings the chest closed and full
  Frames(*run.app, 1, nullptr, nullptr);
  boat->_chest->PlayerReachChest();
  std::vector<double> ms, allocations;
  ms.reserve(static_cast<size_t>(state.max_iterations));
  allocations.reserve(static_cast<size_t>(state.max_iterations));
  for (auto _ : state) Frames(*run.app, 1, &ms, &allocations);
  Report(state, ms, allocations);
}

}  // namespace

BENCHMARK(BM_QuestTick)->Iterations(600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QuestsPopupOpen)->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChestThrow)->Iterations(150)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
