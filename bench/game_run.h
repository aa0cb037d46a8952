#pragma once
// The running game for the frame benchmarks: a headless Application on the shipped data (with the offscreen
// renderer drawing every frame, unless told not to), in a data folder of its own that goes with it, warmed up for a few seconds
// before anything is measured. Frames() steps it and records each frame's time and heap allocations.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/application.h"
#include "engine/core/alloc_counter.h"
#include "game/composition/vellmora_module.h"

namespace vl_bench {

inline double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1))];
}

struct GameRun {
  std::filesystem::path dir;
  game::VellmoraModule module;
  std::unique_ptr<vl::Application> app;

  // `tag` names the data folder; `autoplay` lets the built-in player play past the start popup; `draw` false
  // measures a plain headless run's frames (nothing drawn, as the built-in player's runs).
  bool Start(benchmark::State& state, const std::string& tag, const std::string& level, bool autoplay,
             int warmUpFrames, bool draw = true) {
    dir = std::filesystem::temp_directory_path() / ("vl_bench_" + tag + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    vl::AppOptions options;
    options.headless = true;
    options.quiet = true;
    options.seed = 1;
    options.autoplay = autoplay;
    options.level = level;
    options.dataDir = (dir / "data").string();
    if (draw) {
      options.screenshotFile = (dir / "last.png").string();  // a real renderer
      options.drawEveryFrame = true;
    }
    std::filesystem::create_directories(dir);
    app = std::make_unique<vl::Application>(options, module);
    std::string error;
    if (!app->Start(error)) {
      state.SkipWithError(error.c_str());
      return false;
    }
    for (int i = 0; i < warmUpFrames; ++i) app->Frame();
    return true;
  }
  ~GameRun() {
    if (app) app->Finish();
    std::filesystem::remove_all(dir);
  }
};

// The caller reserves the lists: a push_back that grows them would count as the frame's allocation.
inline void Frames(vl::Application& app, int n, std::vector<double>* ms, std::vector<double>* allocations) {
  for (int i = 0; i < n; ++i) {
    const uint64_t a0 = vl::ThreadAllocationCount();
    const auto t0 = std::chrono::steady_clock::now();
    app.Frame();
    const auto t1 = std::chrono::steady_clock::now();
    const uint64_t a1 = vl::ThreadAllocationCount();
    if (ms) ms->push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    if (allocations) allocations->push_back(static_cast<double>(a1 - a0));
  }
}

}  // namespace vl_bench
