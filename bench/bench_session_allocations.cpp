// Heap allocations over whole sessions: ten minutes of game time of --autoplay on each shipped level, and on
// the normal flow from a fresh data folder (the tutorial first), each in a process of its own (the real
// vellmora program beside this one, headless), so that no session inherits the storage an earlier one grew.
// The figures are the report's allocationsPerFrame: the warm-up, and frames out of play (a level building
// and settling, start screens and results with no game under way), are left out. Reported per session: the
// most allocations in one frame (allocs_max), the session's total (allocs_total), how many frames allocated
// at all (frames_allocating), the frame with the most (worst_frame, -1 when none allocated) and the frames
// left out as no frames of play (frames_out_of_play).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace {

constexpr int kSessionSeconds = 600;

std::filesystem::path Game() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "vellmora";
}

void BM_Session(benchmark::State& state, const char* level) {
  const std::filesystem::path game = Game();
  if (!std::filesystem::exists(game)) {
    state.SkipWithError(("no game program at " + game.string()).c_str());
    return;
  }
  const std::string name = *level ? level : "flow";
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("vellmora_bench_session_" + name + "_" + std::to_string(getpid()));
  for (auto _ : state) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::filesystem::path report = dir / "report.json";
    std::string command = "'" + game.string() + "' --headless --autoplay --quiet --seed 1 --seconds " +
                          std::to_string(kSessionSeconds) + " --data-dir '" + (dir / "data").string() +
                          "' --report '" + report.string() + "'";
    if (*level) command += std::string(" --level ") + level;
    command += " > /dev/null 2>&1";
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError(("the session failed: " + command).c_str());
      break;
    }
    std::ifstream in(report);
    const nlohmann::json r = nlohmann::json::parse(in, nullptr, false);
    if (r.is_discarded() || !r.contains("allocationsPerFrame")) {
      state.SkipWithError("the report has no allocationsPerFrame (a build that does not count?)");
      break;
    }
    const nlohmann::json& a = r["allocationsPerFrame"];
    state.counters["allocs_max"] = a.value("max", -1.0);
    state.counters["allocs_total"] = a.value("total", -1.0);
    state.counters["frames_allocating"] = a.value("framesAllocating", -1.0);
    state.counters["worst_frame"] = a.value("worstFrame", -1.0);
    state.counters["frames_out_of_play"] = a.value("framesOutOfPlay", -1.0);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace

BENCHMARK_CAPTURE(BM_Session, Flow, "")->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Session, Tutorial, "Tutorial")->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Session, Level1, "Level1")->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Session, Level2, "Level2")->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Session, Level3, "Level3")->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Session, DigYard, "DigYard")->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Session, Sandbox, "Sandbox")->Iterations(1)->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
