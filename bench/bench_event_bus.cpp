// Event bus dispatch: cost per callback and heap allocations per dispatch, for 1, 8 and 64 listeners, with
// no argument and with an int, beside the same dispatch through boost::signals2 as the reference.
//
// Counters:
//   per_callback        time per listener called (dispatch time / listeners)
//   allocs_per_dispatch heap allocations per dispatch, counted by the engine's counting allocator;
//                       must be 0 for the event bus
//
// Rows, each bus row beside its signals2 reference (the target: the bus at least 8x faster in every pair):
//   EventBus_NoArg/N, EventBus_Int/N  EventManager::Invoke by an event key constant, as game code raises
//   Signals2_NoArg/N, Signals2_Int/N  a boost::signals2 signal called directly, no lookup at all
//   EventBusByName/N    the bus raised by the name as text (tools, tests): hashes the text per call
//   EventBusEnumKey/N   the bus raised by an enumeration value
//   Signals2ByName/N    a signals2 signal found by name in a map with heterogeneous lookup
//   EventBusRegister/N  N registrations and their disposal, per iteration: the control row, where
//                       allocations are expected (registration may allocate), showing the counter counts
#include <benchmark/benchmark.h>

#include <atomic>
#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/alloc_counter.h"
#include "game/ground/events/event_manager.h"

// ---- Allocation counting: every global allocation of this program goes through here ----

// Heap allocations are counted by the engine's counting allocator (engine/core/alloc_counter.h).

namespace {

// ---- Listeners and reporting ----

struct Sink {
  std::uint64_t calls = 0;
  std::int64_t sum = 0;
  void OnEvent() { ++calls; }
  void OnValue(int value) { sum += value; }
};

constexpr std::string_view kNoArgName = "StartGame";
constexpr std::string_view kIntName = "IncomeUpdated";
constexpr game::EventKey kNoArgKey{"StartGame"};
constexpr game::EventKey kIntKey{"IncomeUpdated"};

// Runs `dispatch` in the timed loop and reports time per callback and allocations per dispatch.
template <typename Dispatch>
void Measure(benchmark::State& state, Dispatch&& dispatch) {
  const auto listeners = static_cast<double>(state.range(0));
  dispatch();  // warm: first-use work is not a dispatch's cost
  const std::uint64_t before = vl::AllocationCount();
  for (auto _ : state) {
    dispatch();
    benchmark::ClobberMemory();
  }
  const std::uint64_t allocations = vl::AllocationCount() - before;
  state.counters["per_callback"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * listeners,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_dispatch"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

// ---- The event bus ----

void BM_EventBus_NoArg(benchmark::State& state) {
  std::vector<Sink> sinks(static_cast<std::size_t>(state.range(0)));
  game::EventDisposal bag;
  for (Sink& sink : sinks)
    game::EventManager::Add(kNoArgKey, game::MakeCallback<&Sink::OnEvent>(&sink)).AddTo(bag);
  Measure(state, [] { game::EventManager::Invoke(kNoArgKey); });
}

void BM_EventBus_Int(benchmark::State& state) {
  std::vector<Sink> sinks(static_cast<std::size_t>(state.range(0)));
  game::EventDisposal bag;
  for (Sink& sink : sinks)
    game::EventManager::Add<int>(kIntKey, game::MakeCallback<&Sink::OnValue>(&sink)).AddTo(bag);
  int value = 0;
  Measure(state, [&value] { game::EventManager::Invoke<int>(kIntKey, ++value); });
}

void BM_EventBusByName_NoArg(benchmark::State& state) {
  std::vector<Sink> sinks(static_cast<std::size_t>(state.range(0)));
  game::EventDisposal bag;
  for (Sink& sink : sinks)
    game::EventManager::Add(kNoArgName, game::MakeCallback(&sink, &Sink::OnEvent)).AddTo(bag);
  Measure(state, [] { game::EventManager::Invoke(kNoArgName); });
}

void BM_EventBusEnumKey_NoArg(benchmark::State& state) {
  std::vector<Sink> sinks(static_cast<std::size_t>(state.range(0)));
  game::EventDisposal bag;
  for (Sink& sink : sinks) {
    game::EventManager::Add(game::GameStatesEM::StartGame, game::MakeCallback(&sink, &Sink::OnEvent))
        .AddTo(bag);
  }
  Measure(state, [] { game::EventManager::Invoke(game::GameStatesEM::StartGame); });
}

void BM_EventBusRegister(benchmark::State& state) {
  std::vector<Sink> sinks(static_cast<std::size_t>(state.range(0)));
  game::EventDisposal bag;
  Measure(state, [&] {
    for (Sink& sink : sinks) {
      game::EventManager::Add(kNoArgKey, game::MakeCallback(&sink, &Sink::OnEvent)).AddTo(bag);
    }
    bag.Dispose();
  });
}

// ---- boost::signals2, the reference ----

struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};
template <typename Signal>
using SignalsByName = std::unordered_map<std::string, Signal, NameHash, std::equal_to<>>;

void BM_Signals2ByName_NoArg(benchmark::State& state) {
  std::vector<Sink> sinks(static_cast<std::size_t>(state.range(0)));
  SignalsByName<boost::signals2::signal<void()>> signals;
  auto& signal = signals[std::string(kNoArgName)];
  for (Sink& sink : sinks) signal.connect([&sink] { sink.OnEvent(); });
  Measure(state, [&signals] {
    auto it = signals.find(kNoArgName);
    if (it != signals.end()) it->second();
  });
}

void BM_Signals2ByName_Int(benchmark::State& state) {
  std::vector<Sink> sinks(static_cast<std::size_t>(state.range(0)));
  SignalsByName<boost::signals2::signal<void(int)>> signals;
  auto& signal = signals[std::string(kIntName)];
  for (Sink& sink : sinks) signal.connect([&sink](int v) { sink.OnValue(v); });
  int value = 0;
  Measure(state, [&signals, &value] {
    auto it = signals.find(kIntName);
    if (it != signals.end()) it->second(++value);
  });
}

void BM_Signals2_NoArg(benchmark::State& state) {
  std::vector<Sink> sinks(static_cast<std::size_t>(state.range(0)));
  boost::signals2::signal<void()> signal;
  for (Sink& sink : sinks) signal.connect([&sink] { sink.OnEvent(); });
  Measure(state, [&signal] { signal(); });
}

void BM_Signals2_Int(benchmark::State& state) {
  std::vector<Sink> sinks(static_cast<std::size_t>(state.range(0)));
  boost::signals2::signal<void(int)> signal;
  for (Sink& sink : sinks) signal.connect([&sink](int v) { sink.OnValue(v); });
  int value = 0;
  Measure(state, [&signal, &value] { signal(++value); });
}

#define LISTENER_COUNTS ->Arg(1)->Arg(8)->Arg(64)

// The six compared cases first, each bus row next to its reference.
BENCHMARK(BM_EventBus_NoArg)->Arg(1);
BENCHMARK(BM_Signals2_NoArg)->Arg(1);
BENCHMARK(BM_EventBus_NoArg)->Arg(8);
BENCHMARK(BM_Signals2_NoArg)->Arg(8);
BENCHMARK(BM_EventBus_NoArg)->Arg(64);
BENCHMARK(BM_Signals2_NoArg)->Arg(64);
BENCHMARK(BM_EventBus_Int)->Arg(1);
BENCHMARK(BM_Signals2_Int)->Arg(1);
BENCHMARK(BM_EventBus_Int)->Arg(8);
BENCHMARK(BM_Signals2_Int)->Arg(8);
BENCHMARK(BM_EventBus_Int)->Arg(64);
BENCHMARK(BM_Signals2_Int)->Arg(64);
BENCHMARK(BM_EventBusByName_NoArg) LISTENER_COUNTS;
BENCHMARK(BM_EventBusEnumKey_NoArg) LISTENER_COUNTS;
BENCHMARK(BM_Signals2ByName_NoArg) LISTENER_COUNTS;
BENCHMARK(BM_Signals2ByName_Int) LISTENER_COUNTS;
BENCHMARK(BM_EventBusRegister) LISTENER_COUNTS;

// The console output, then one line per compared pair: signals2's time over the bus's (the median when
// repetitions are asked for).
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      std::string name = run.run_name.str();
      times_[name] = run.GetAdjustedRealTime();
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nsignals2 time / event bus time (target: at least 8)\n");
    for (const char* shape : {"NoArg", "Int"}) {
      for (const char* listeners : {"1", "8", "64"}) {
        const std::string bus = std::string("BM_EventBus_") + shape + "/" + listeners;
        const std::string ref = std::string("BM_Signals2_") + shape + "/" + listeners;
        if (!times_.count(bus) || !times_.count(ref) || times_[bus] <= 0.0) continue;
        std::printf("  %-6s %2s listener%s: %5.1fx\n", shape, listeners,
                    std::string(listeners) == "1" ? " " : "s", times_[ref] / times_[bus]);
      }
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
