// The scene snapshot's codec on a large level: 3 zones, 20 chests, 500 cells of the load box, 300 loose
// pieces and a path of 2,000 poses (about 260 KB). Encode, decode and both, with heap allocations per
// operation (BM_CaptureAndEncode builds the graph afresh; BM_RefillAndEncode refills a kept one and reuses
// the encoder, as the game's saves do; BM_DecodeReused and BM_RoundTripReused keep one decoder and decode into
// the tree the last decode left); and, after the Google Benchmark rows, both rounds (fresh, and with the kept
// encoder, decoder and tree) beside mono's BinaryFormatter (the .NET standard writer and reader) on the same
// graph when mono is installed. Without mono the peer is skipped and the program says so.
//
// Counters:
//   allocs_per_op   heap allocations per encode / decode (the engine's counting allocator)
//   bytes           size of the snapshot
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/core/alloc_counter.h"
#include "engine/nrbf/codec.h"
#include "game/persistence/snapshot_records.h"
#include "tests/support/mono_peer.h"

namespace {

using vl::nrbf::Dictionary;
using vl::nrbf::Value;

game::TransformState Pose(int i) {
  return {{i * 0.37f, 0.0f, i * -0.21f}, glm::quat(0.92f, 0.0f, 0.38f, 0.0f), {1.0f, 1.0f, 1.0f}};
}

// What the savers capture, as records.
struct LevelState {
  std::vector<game::ZoneState> zones;
  std::vector<game::ChestState> chests;
  std::vector<game::InnerCellInfo> cells;
  std::vector<game::ResourceState> loose;
  std::vector<game::TransformState> path;
  LevelState() {
    for (int i = 0; i < 3; ++i) zones.push_back({i == 1});
    for (int i = 0; i < 20; ++i) chests.push_back({i % 3 == 0});
    for (int i = 0; i < 500; ++i)
      cells.push_back({i % 26, {0.9f, 0.8f, 0.1f, 1.0f}, i % 10, (i / 10) % 10, i / 100});
    for (int i = 0; i < 300; ++i) loose.push_back({i % 26, Pose(i)});
    for (int i = 0; i < 2000; ++i) path.push_back(Pose(i));
  }
};

const LevelState& State() {
  static const LevelState state;
  return state;
}

Value Capture(const LevelState& s) {
  Dictionary root;
  Dictionary level;
  level.Set("ZonesSaving", game::ToList(s.zones));
  level.Set("ChestsSaving", game::ToList(s.chests));
  level.Set("MeshParticleSaving", game::ToList(s.loose));
  root.Set("level1-objects", Value(std::move(level)));
  Dictionary vehicle;
  vehicle.Set("PlayerResourceStorageSaving", game::ToList(s.cells));
  vehicle.Set("PathSaver", game::ToList(s.path));
  root.Set("vehicle", Value(std::move(vehicle)));
  root.Set("lastSceneBuildIndex", Value(std::int32_t{1}));
  return Value(std::move(root));
}

const Value& Graph() {
  static const Value graph = Capture(State());
  return graph;
}

const std::vector<std::uint8_t>& Bytes() {
  static const std::vector<std::uint8_t> bytes = [] {
    std::vector<std::uint8_t> out;
    (void)vl::nrbf::Encode(Graph(), game::SnapshotSchema(), out);
    return out;
  }();
  return bytes;
}

void Allocations(benchmark::State& state, std::uint64_t before) {
  state.counters["allocs_per_op"] = benchmark::Counter(static_cast<double>(vl::AllocationCount() - before),
                                                       benchmark::Counter::kAvgIterations);
  state.counters["bytes"] = static_cast<double>(Bytes().size());
}

void BM_Encode(benchmark::State& state) {
  std::vector<std::uint8_t> out;
  out.reserve(Bytes().size());
  const std::uint64_t before = vl::AllocationCount();
  for (auto _ : state) {
    (void)vl::nrbf::Encode(Graph(), game::SnapshotSchema(), out);
    benchmark::DoNotOptimize(out.data());
  }
  Allocations(state, before);
}
BENCHMARK(BM_Encode)->Unit(benchmark::kMicrosecond);

// What a save costs the frame: the savers' records become the graph, the graph becomes bytes.
void BM_CaptureAndEncode(benchmark::State& state) {
  std::vector<std::uint8_t> out;
  out.reserve(Bytes().size());
  const std::uint64_t before = vl::AllocationCount();
  for (auto _ : state) {
    const Value graph = Capture(State());
    (void)vl::nrbf::Encode(graph, game::SnapshotSchema(), out);
    benchmark::DoNotOptimize(out.data());
  }
  Allocations(state, before);
}
BENCHMARK(BM_CaptureAndEncode)->Unit(benchmark::kMicrosecond);

// What a save in play costs now: the same records refill the kept graph in place (lists keep their items),
// and one encoder and one buffer are reused from save to save.
void BM_RefillAndEncode(benchmark::State& state) {
  const LevelState& s = State();
  game::RecordList<game::ZoneState> zones;
  game::RecordList<game::ChestState> chests;
  game::RecordList<game::ResourceState> loose;
  game::RecordList<game::InnerCellInfo> cells;
  game::RecordList<game::TransformState> path;
  Value graph = Capture(s);  // the map as the level's first save left it
  Dictionary& root = *graph.As<Dictionary>();
  Dictionary& level = *root.Find("level1-objects")->As<Dictionary>();
  Dictionary& vehicle = *root.Find("vehicle")->As<Dictionary>();
  vl::nrbf::Encoder encoder;
  std::vector<std::uint8_t> out;
  out.reserve(Bytes().size());
  const std::uint64_t before = vl::AllocationCount();
  for (auto _ : state) {
    zones.Fill(*level.Find("ZonesSaving"), s.zones);
    chests.Fill(*level.Find("ChestsSaving"), s.chests);
    loose.Fill(*level.Find("MeshParticleSaving"), s.loose);
    cells.Fill(*vehicle.Find("PlayerResourceStorageSaving"), s.cells);
    path.Fill(*vehicle.Find("PathSaver"), s.path);
    (void)encoder.Encode(graph, game::SnapshotSchema(), out);
    benchmark::DoNotOptimize(out.data());
  }
  Allocations(state, before);
  if (out != Bytes()) state.SkipWithError("the refilled graph's bytes differ from a fresh capture's");
}
BENCHMARK(BM_RefillAndEncode)->Unit(benchmark::kMicrosecond);

void BM_EncodeReused(benchmark::State& state) {
  vl::nrbf::Encoder encoder;
  std::vector<std::uint8_t> out;
  out.reserve(Bytes().size());
  const std::uint64_t before = vl::AllocationCount();
  for (auto _ : state) {
    (void)encoder.Encode(Graph(), game::SnapshotSchema(), out);
    benchmark::DoNotOptimize(out.data());
  }
  Allocations(state, before);
}
BENCHMARK(BM_EncodeReused)->Unit(benchmark::kMicrosecond);

void BM_Decode(benchmark::State& state) {
  const std::uint64_t before = vl::AllocationCount();
  for (auto _ : state) {
    vl::nrbf::DecodeResult r = vl::nrbf::Decode(Bytes(), game::SnapshotSchema());
    if (!r.ok()) state.SkipWithError(r.error.c_str());
    benchmark::DoNotOptimize(r.value);
  }
  Allocations(state, before);
}
BENCHMARK(BM_Decode)->Unit(benchmark::kMicrosecond);

// A kept decoder refilling the tree its last decode left: what a reader of many snapshots of one shape pays.
void BM_DecodeReused(benchmark::State& state) {
  vl::nrbf::Decoder decoder;
  vl::nrbf::DecodeResult r;
  decoder.Decode(Bytes(), game::SnapshotSchema(), r);  // the first decode builds the tree
  const std::uint64_t before = vl::AllocationCount();
  for (auto _ : state) {
    decoder.Decode(Bytes(), game::SnapshotSchema(), r);
    if (!r.ok()) state.SkipWithError(r.error.c_str());
    benchmark::DoNotOptimize(r.value);
  }
  Allocations(state, before);
  if (!(r.value == Graph())) state.SkipWithError("the refilled tree differs from the encoded graph");
}
BENCHMARK(BM_DecodeReused)->Unit(benchmark::kMicrosecond);

void BM_RoundTrip(benchmark::State& state) {
  std::vector<std::uint8_t> out;
  const std::uint64_t before = vl::AllocationCount();
  for (auto _ : state) {
    (void)vl::nrbf::Encode(Graph(), game::SnapshotSchema(), out);
    vl::nrbf::DecodeResult r = vl::nrbf::Decode(out, game::SnapshotSchema());
    benchmark::DoNotOptimize(r.value);
  }
  Allocations(state, before);
}
BENCHMARK(BM_RoundTrip)->Unit(benchmark::kMicrosecond);

// The round with one encoder, one buffer, one decoder and one tree kept from round to round.
struct KeptRound {
  vl::nrbf::Encoder encoder;
  vl::nrbf::Decoder decoder;
  std::vector<std::uint8_t> out;
  vl::nrbf::DecodeResult result;
  void Run() {
    (void)encoder.Encode(Graph(), game::SnapshotSchema(), out);
    decoder.Decode(out, game::SnapshotSchema(), result);
    benchmark::DoNotOptimize(result.value);
  }
};

void BM_RoundTripReused(benchmark::State& state) {
  KeptRound round;
  round.Run();
  const std::uint64_t before = vl::AllocationCount();
  for (auto _ : state) round.Run();
  Allocations(state, before);
  if (!(round.result.value == Graph())) state.SkipWithError("the round's tree differs from the graph");
}
BENCHMARK(BM_RoundTripReused)->Unit(benchmark::kMicrosecond);

// Our round in microseconds, measured the way the peer measures its own (mean over rounds).
double OurRoundMicroseconds(int rounds) {
  std::vector<std::uint8_t> out;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < rounds; ++i) {
    (void)vl::nrbf::Encode(Graph(), game::SnapshotSchema(), out);
    vl::nrbf::DecodeResult r = vl::nrbf::Decode(out, game::SnapshotSchema());
    benchmark::DoNotOptimize(r.value);
  }
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / rounds;
}

double OurKeptRoundMicroseconds(int rounds) {
  KeptRound round;
  round.Run();
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < rounds; ++i) round.Run();
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / rounds;
}

void ComparePeer() {
  auto& peer = vl::testing::MonoPeer::Get();
  if (!peer.Available()) {
    std::printf("peer: skipped: %s\n", peer.Why().c_str());
    return;
  }
  const auto file =
      std::filesystem::temp_directory_path() / ("vellmora-bench-" + std::to_string(::getpid()) + ".sav");
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(Bytes().data()), Bytes().size());
  constexpr int kRounds = 50;
  int code = 0;
  const std::string out = peer.Run("bench " + file.string() + " " + std::to_string(kRounds), code);
  std::filesystem::remove(file);
  double encode = 0, decode = 0;
  long long bytes = 0;
  if (code != 0 || std::sscanf(out.c_str(), "%lf %lf %lld", &encode, &decode, &bytes) != 3) {
    std::printf("peer: mono failed (exit %d): %s\n", code, out.c_str());
    return;
  }
  const double ours = OurRoundMicroseconds(200);
  const double kept = OurKeptRoundMicroseconds(200);
  std::printf(
      "peer: mono BinaryFormatter, same graph (%lld bytes; ours %zu): encode %.1f us, decode %.1f us, "
      "round %.1f us\n",
      bytes, Bytes().size(), encode, decode, encode + decode);
  std::printf("ours: round %.1f us; %.1f times faster per round\n", ours, (encode + decode) / ours);
  std::printf("ours, encoder, decoder and tree kept: round %.1f us; %.1f times faster per round\n", kept,
              (encode + decode) / kept);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  ComparePeer();
  return 0;
}
