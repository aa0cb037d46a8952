// The upgrade shop open, one frame at a time, drawn by the OpenGL renderer: the application runs windowed on
// SDL's offscreen video driver (no display needed), so every frame renders the 3D scene and draws the UI with
// the shop's panel and its six entries, as a person sees it. Level1 from a fresh data folder with coins to
// spare; after a warm-up the upgrade building opens (the vehicle drives onto the podium and parks) and
// kMeasuredFrames are measured with the shop open and its power read-out updating. Reported beside the mean:
// the frame-time percentiles p50 and p99 (ms), the drawing part alone (draw_p50_ms), and the heap
// allocations per frame (p50, max, and the frames that allocated at all) from engine_core's counter (-1: this
// build does not count); shopOpen
// says the screen stayed open for the whole measure. The Closed case measures the same frames with the shop
// never opened, for comparison.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/application.h"
#include "engine/core/alloc_counter.h"
#include "engine/core/engine.h"
#include "engine/storage/preferences_store.h"
#include "game/composition/vellmora_module.h"
#include "game/sale/podium_buildings.h"
#include "game/upgrades/shop_view.h"

namespace {

constexpr int kWarmUpFrames = 240;     // the level is built, the vehicle stands ready
constexpr int kParkFrames = 120;       // the drive onto the podium and the camera's flight
constexpr int kMeasuredFrames = 1200;  // frames measured with the shop open

double Percentile(std::vector<double> values, double q) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const size_t index =
      std::min(values.size() - 1, static_cast<size_t>(q * static_cast<double>(values.size())));
  return values[index];
}

void BM_Shop(benchmark::State& state, bool open) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  const std::filesystem::path dataDir = std::filesystem::temp_directory_path() / "vellmora_bench_shop";
  std::filesystem::remove_all(dataDir);

  vl::AppOptions options;
  options.quiet = true;
  options.seed = 1;
  options.level = "Level1";
  options.dataDir = dataDir.string();
  // VL_BENCH_SCREENSHOT=FILE keeps the last measured frame as a PNG, to look at what was measured.
  if (const char* screenshot = std::getenv("VL_BENCH_SCREENSHOT")) options.screenshotFile = screenshot;
  game::VellmoraModule module;
  vl::Application app(options, module);
  std::string error;
  if (!app.Start(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  app.engine().time().targetFrameRate = 0;  // as fast as the frames go: no pacing pause
  app.engine().Get<vl::PreferencesStore>()->SetInt("Currency.Coins", 5000);
  for (int i = 0; i < kWarmUpFrames; ++i) app.Frame();
  game::ShopHandle* building = game::ShopHandle::Instance;
  game::ShopView* shop = game::ShopView::Instance;
  if (!building || !shop) {
    state.SkipWithError("Level1 has no upgrade building or the game scene no shop screen");
    app.Finish();
    return;
  }
  if (open) building->OpenShop();
  for (int i = 0; i < kParkFrames; ++i) app.Frame();
  if (shop->IsActive() != open) {
    state.SkipWithError(open ? "the shop did not open" : "the shop opened by itself");
    app.Finish();
    return;
  }

  const bool counting = vl::AllocationCountingAvailable();
  std::vector<double> ms, drawMs, allocations;
  ms.reserve(kMeasuredFrames);
  drawMs.reserve(kMeasuredFrames);
  allocations.reserve(kMeasuredFrames);
  for (auto _ : state) {
    const uint64_t before = vl::AllocationCount();
    const auto start = std::chrono::steady_clock::now();
    app.Frame();
    const auto end = std::chrono::steady_clock::now();
    const uint64_t after = vl::AllocationCount();
    ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    drawMs.push_back(app.frameLoop().lastDrawSeconds() * 1000.0);
    allocations.push_back(static_cast<double>(after - before));
  }
  state.counters["p50_ms"] = Percentile(ms, 0.50);
  state.counters["p99_ms"] = Percentile(ms, 0.99);
  state.counters["draw_p50_ms"] = Percentile(drawMs, 0.50);
  state.counters["allocs_p50"] = counting ? Percentile(allocations, 0.50) : -1.0;
  state.counters["allocs_max"] = counting ? Percentile(allocations, 1.0) : -1.0;
  state.counters["alloc_frames"] =
      counting ? static_cast<double>(
                     std::count_if(allocations.begin(), allocations.end(), [](double a) { return a > 0; }))
               : -1.0;
  state.counters["shopOpen"] = shop->IsActive() ? 1.0 : 0.0;
  app.Finish();
  std::filesystem::remove_all(dataDir);
}

}  // namespace

BENCHMARK_CAPTURE(BM_Shop, Open, true)->Iterations(kMeasuredFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Shop, Closed, false)->Iterations(kMeasuredFrames)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
