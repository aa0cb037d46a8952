// Refilling the snapshot's lists in place: the value is always that of a fresh list of the same records,
// whatever the storage held before, and a list within the reserved length costs no allocation.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/alloc_counter.h"
#include "game/persistence/snapshot_records.h"

namespace game {
namespace {

using vl::nrbf::Value;

std::vector<ResourceState> Pieces(int n, int seed) {
  std::vector<ResourceState> pieces;
  for (int i = 0; i < n; ++i) {
    const float f = static_cast<float>(seed * 100 + i);
    pieces.push_back({(seed + i) % 26, {{f, -f, 0.5f * f}, glm::quat(0.6f, 0.0f, 0.8f, 0.0f), {1, f, 1}}});
  }
  return pieces;
}

TEST(RecordList, ARefilledListEqualsAFreshListOfTheSameRecords) {
  // What the slot held before the first fill: nothing, a primitive, another record's list, a list of
  // ours whose items are damaged (as a foreign file could give).
  vl::nrbf::List damaged = *ToList(Pieces(4, 9)).As<vl::nrbf::List>();
  damaged.items[1] = To(ZoneState{true});
  damaged.items[2] = Value(std::int32_t{5});
  const struct {
    const char* name;
    Value before;
  } starts[] = {
      {"null", Value()},
      {"an int", Value(std::int32_t{3})},
      {"a list of zones", ToList<ZoneState>({{true}, {false}})},
      {"a damaged list", Value(damaged)},
  };
  for (const auto& start : starts) {
    RecordList<ResourceState> list;
    list.Reserve(5);
    Value v = start.before;
    int seed = 0;
    for (int n : {3, 7, 0, 5, 12, 1, 12}) {  // shorter, longer, empty, beyond the reserve
      const std::vector<ResourceState> records = Pieces(n, ++seed);
      list.Fill(v, records);
      EXPECT_TRUE(v == ToList(records)) << start.name << ", " << n << " records";
    }
    list.Release(v);
    EXPECT_TRUE(v.IsNull()) << start.name;
    list.Fill(v, Pieces(2, 99));
    EXPECT_TRUE(v == ToList(Pieces(2, 99))) << start.name << ", after a release";
  }
}

TEST(RecordList, FillingWithinTheReservedLengthAllocatesNothing) {
  if (!vl::AllocationCountingAvailable()) GTEST_SKIP() << "built without allocation counting";
  RecordList<TransformState> list;
  list.Reserve(64);
  std::vector<std::vector<TransformState>> captures;
  for (int n : {10, 64, 0, 33, 64, 2}) {
    std::vector<TransformState> poses;
    for (int i = 0; i < n; ++i) poses.push_back({{float(i), float(n), 0}, glm::quat(1, 0, 0, 0), {1, 1, 1}});
    captures.push_back(poses);
  }
  Value v;
  for (const auto& poses : captures) {
    const std::uint64_t before = vl::ThreadAllocationCount();
    list.Fill(v, poses);
    const std::uint64_t allocations = vl::ThreadAllocationCount() - before;
    EXPECT_EQ(allocations, 0u) << poses.size() << " poses";
    EXPECT_TRUE(v == ToList(poses)) << poses.size() << " poses";
  }
  // A path too short to save goes back to null and comes again without a cost.
  std::uint64_t before = vl::ThreadAllocationCount();
  list.Release(v);
  list.Fill(v, captures[0]);
  EXPECT_EQ(vl::ThreadAllocationCount() - before, 0u);

  // The next level: the last snapshot, with the list and its items, is gone (the saver lives on). Its load
  // makes the storage again.
  v = Value();
  list.Reserve(64);
  for (const auto& poses : captures) {
    before = vl::ThreadAllocationCount();
    list.Fill(v, poses);
    EXPECT_EQ(vl::ThreadAllocationCount() - before, 0u) << poses.size() << " poses on the next level";
  }
}

TEST(RecordList, FillingARecordInPlaceGivesTheFreshRecord) {
  // Each kind refilled over a value that held another kind's record, then over its own.
  Value v = To(ZoneState{true});
  const InnerCellInfo cell{7, {0.1f, 0.2f, 0.3f, 1.0f}, 2, 3, 4};
  Fill(v, cell);
  EXPECT_TRUE(v == To(cell));
  const InnerCellInfo other{1, {0.5f, 0.5f, 0.5f, 0.0f}, 9, 8, 7};
  Fill(v, other);
  EXPECT_TRUE(v == To(other));
  const ResourceState piece{3, {{1, 2, 3}, glm::quat(0.0f, 1.0f, 0.0f, 0.0f), {2, 2, 2}}};
  Fill(v, piece);
  EXPECT_TRUE(v == To(piece));
  Fill(v, SandStackState{12});
  EXPECT_TRUE(v == To(SandStackState{12}));
}

}  // namespace
}  // namespace game
