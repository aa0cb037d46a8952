// The snapshot's bytes against files written by .NET's standard BinaryFormatter (mono), committed under
// tests/fixtures/snapshot, and live against mono itself when it is installed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "engine/nrbf/codec.h"
#include "game/persistence/snapshot_records.h"
#include "support/mono_peer.h"
#include "tests/game/persistence/canonical_dump.h"

namespace game {
namespace {

using vl::nrbf::Dictionary;
using vl::nrbf::Value;

// VL_FIXTURES names the fixtures' root; without it the path is relative, so the tests must then
// run from the directory that holds tests/fixtures.
std::filesystem::path Fixture(const char* name) {
  const char* fixtures = std::getenv("VL_FIXTURES");
  return std::filesystem::path(fixtures ? fixtures : "tests/fixtures") / "snapshot" / name;
}

// Reports no error: a file that is missing or cannot be opened comes back as an empty vector, so a
// caller that needs the file has to check for that.
std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The quaternion's arguments are w, x, y, z: a quarter turn about y. The one s fills all three
// components of the last vector.
TransformState Pose(float x, float y, float z, float s) {
  return {{x, y, z}, glm::quat(0.70710677f, 0.0f, 0.70710677f, 0.0f), {s, s, s}};
}

// A map with a single saver; an entity with several is put together by hand, as "level-objects" is
// below.
Value Entity(const char* saver, Value state) {
  Dictionary d;
  d.Set(saver, std::move(state));
  return Value(std::move(d));
}

// The graphs GameData.cs builds, built here the same way (same insertion order, same values).
Value ReferenceGraph() {
  Dictionary root;
  root.Set("lastSceneBuildIndex", std::int32_t{1});
  root.Set("entity-zones", Entity("ZonesSaving", ToList<ZoneState>({{false}, {true}, {false}})));
  root.Set("entity-storage", Entity("PlayerResourceStorageSaving",
                                    ToList<InnerCellInfo>({{2, {1.0f, 0.5f, 0.25f, 1.0f}, 3, 4, 0},
                                                           {5, {0.1f, 0.2f, 0.3f, 1.0f}, 0, 7, 2}})));
  root.Set("entity-dune", Entity("SaveableDune", To(Pose(10.0f, 0.0f, -4.5f, 2.0f))));
  root.Set("entity-path", Entity("PathSaver", ToList<TransformState>({Pose(0, 0, 0, 0), Pose(1.5f, 0, 2, 0),
                                                                      Pose(3, 0.25f, 4, 0)})));
  return Value(std::move(root));
}

Value EveryKindGraph() {
  Dictionary root;
  root.Set("lastSceneBuildIndex", std::int32_t{3});
  Dictionary level;
  level.Set("ChestsSaving", ToList<ChestState>({{true}, {false}}));
  std::vector<SandStackState> stacks;
  // Gives -3, 4, 11, 18, 25, so a negative number is covered. A .NET List grown by Add has room
  // for 4, then 8, then 16 items: five stacks pass the first step, and the nine poses below pass
  // the second.
  for (int i = 0; i < 5; ++i) stacks.push_back({i * 7 - 3});
  level.Set("SandStacksSaving", ToList(stacks));
  level.Set("CollectionPiecesSaving", ToList<CollectionPieceState>({{true}}));
  level.Set("ZonesSaving", ToList<ZoneState>({}));
  root.Set("level-objects", Value(std::move(level)));
  // The negative zero differs from 0.0f only in its sign bit, which the byte comparison notices.
  root.Set("loose-pieces",
           Entity("MeshParticleSaving", ToList<ResourceState>({{4, Pose(-1, 2, 3.25f, 1)},
                                                               {25, Pose(1e-7f, -0.0f, 123456.78f, 0.3f)}})));
  root.Set("empty-chests", Entity("ChestsSaving", ToList<ChestState>({})));
  // An entity with no savers at all, unlike "empty-chests", whose saver is there with an empty
  // list.
  root.Set("nothing-saved", Value(Dictionary{}));
  root.Set("storage-empty", Entity("PlayerResourceStorageSaving", ToList<InnerCellInfo>({})));
  root.Set("dune", Entity("SaveableDune", To(Pose(5, 6, 7, 8))));
  std::vector<TransformState> path;
  for (int i = 0; i < 9; ++i) path.push_back(Pose(float(i), 0, i * 0.5f, 0));
  root.Set("path", Entity("PathSaver", ToList(path)));
  return Value(std::move(root));
}

// The graph is held as a function, so it is built when a test calls it and not when the cases are
// registered.
struct FixtureCase {
  const char* file;
  Value (*graph)();
};

class SnapshotFixtures : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(SnapshotFixtures, OurBytesAreTheStandardWritersBytes) {
  const std::vector<std::uint8_t> expected = ReadAll(Fixture(GetParam().file));
  // Tells a fixture that was not found from one whose bytes differ.
  ASSERT_FALSE(expected.empty()) << Fixture(GetParam().file);
  std::vector<std::uint8_t> ours;
  ASSERT_TRUE(vl::nrbf::Encode(GetParam().graph(), SnapshotSchema(), ours).ok());
  // The lengths must agree first: the loop below indexes both vectors by the length of ours.
  ASSERT_EQ(ours.size(), expected.size());
  for (std::size_t i = 0; i < ours.size(); ++i) {
    ASSERT_EQ(ours[i], expected[i]) << "first difference at byte " << i;
  }
}

// Reads the committed bytes without our encoder, so an error that encoder and decoder share cannot
// cancel out here.
TEST_P(SnapshotFixtures, TheStandardWritersFileDecodesToTheGraph) {
  const std::vector<std::uint8_t> bytes = ReadAll(Fixture(GetParam().file));
  const vl::nrbf::DecodeResult decoded = vl::nrbf::Decode(bytes, SnapshotSchema());
  ASSERT_TRUE(decoded.ok()) << decoded.error;
  EXPECT_TRUE(decoded.value == GetParam().graph());
}

// Two files through two tests make four cases. A new fixture needs its file and a function that
// builds the same graph.
INSTANTIATE_TEST_SUITE_P(Files, SnapshotFixtures,
                         ::testing::Values(FixtureCase{"reference.sav", ReferenceGraph},
                                           FixtureCase{"every_kind.sav", EveryKindGraph}));

// A graph beyond the fixtures: several growth steps of the dictionaries and lists, random values.
Value LargeRandomGraph() {
  // The fixed seed repeats the graph from run to run of one build. The distribution's results, and
  // the order in which Pose's arguments draw from rng, may differ between compilers, so no
  // expected bytes can be stored for this graph.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> f(-1000.0f, 1000.0f);
  Dictionary root;
  root.Set("lastSceneBuildIndex", std::int32_t{1});
  for (int e = 0; e < 40; ++e) {
    Dictionary entity;
    std::vector<InnerCellInfo> cells;
    // From no cells for entity 0 to 117 for entity 39, where i / 35 reaches 3.
    for (int i = 0; i < e * 3; ++i)
      cells.push_back({i % 26, {f(rng), f(rng), f(rng), 1.0f}, i % 5, i % 7, i / 35});
    entity.Set("PlayerResourceStorageSaving", ToList(cells));
    std::vector<ResourceState> loose;
    for (int i = 0; i < e % 9; ++i) loose.push_back({i, Pose(f(rng), f(rng), f(rng), f(rng))});
    entity.Set("MeshParticleSaving", ToList(loose));
    // Every fourth entity has four savers, the others three.
    if (e % 4 == 0) entity.Set("SaveableDune", To(Pose(f(rng), 0, f(rng), 1)));
    std::vector<ZoneState> zones;
    for (int i = 0; i < e % 6; ++i) zones.push_back({(i + e) % 2 == 0});
    entity.Set("ZonesSaving", ToList(zones));
    root.Set("entity-" + std::to_string(e), Value(std::move(entity)));
  }
  return Value(std::move(root));
}

TEST(SnapshotWithMono, TheStandardReaderReadsOurFile) {
  auto& peer = vl::testing::MonoPeer::Get();
  if (!peer.Available()) GTEST_SKIP() << peer.Why();
  const Value graph = LargeRandomGraph();
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(vl::nrbf::Encode(graph, SnapshotSchema(), bytes).ok());
  // The process id keeps test processes running at the same time from sharing a file.
  const auto file =
      std::filesystem::temp_directory_path() / ("vellmora-peer-" + std::to_string(::getpid()) + ".sav");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the peer opens it.
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  int code = 0;
  std::string theirs = peer.Run("dump " + file.string(), code);
  // Removed before the checks, because a failing ASSERT returns from the test at once.
  std::filesystem::remove(file);
  ASSERT_EQ(code, 0);
  std::string ours;
  Dump(graph, ours);
  // The peer ends its dump with a newline that Dump does not write.
  EXPECT_EQ(theirs, ours + "\n");
}

TEST(SnapshotWithMono, TheFixturesAreWhatTheStandardWriterWritesToday) {
  auto& peer = vl::testing::MonoPeer::Get();
  if (!peer.Available()) GTEST_SKIP() << peer.Why();
  for (const auto& [mode, name] :
       {std::pair{"write-reference", "reference.sav"}, {"write-every-kind", "every_kind.sav"}}) {
    const auto file =
        std::filesystem::temp_directory_path() / ("vellmora-peer-" + std::to_string(::getpid()) + name);
    int code = 0;
    peer.Run(std::string(mode) + " " + file.string(), code);
    ASSERT_EQ(code, 0) << mode;
    // EXPECT and not ASSERT, so that after a difference the temporary file is still removed and
    // the other fixture still compared.
    EXPECT_EQ(ReadAll(file), ReadAll(Fixture(name))) << name;
    std::filesystem::remove(file);
  }
}

}  // namespace
}  // namespace game
