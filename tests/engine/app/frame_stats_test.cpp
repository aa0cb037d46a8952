// The run's frame figures: the warm-up and frames out of play are left out, and the allocation totals cover
// every warm frame, also those the percentile ring has dropped.
#include "engine/app/frame_stats.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace vl {
namespace {

struct Frame {
  uint64_t allocations;
  bool outOfPlay;
};

// Records the warm-up, then the frames, each with its allocations; returns the stats.
void Play(RunFrameStats& stats, const std::vector<Frame>& frames, uint64_t& counter) {
  for (int64_t i = 0; i < RunFrameStats::kWarmUpFrames; ++i) {
    counter += 1000;  // the warm-up may allocate as it likes
    stats.Record(1.0, counter);
  }
  for (const Frame& f : frames) {
    counter += f.allocations;
    stats.Record(1.0, counter, f.outOfPlay);
  }
}

TEST(RunFrameStats, LoadFramesAreLeftOutOfTheAllocationFigures) {
  struct Case {
    const char* what;
    std::vector<Frame> frames;
    uint64_t max, total;
    int64_t allocating, outOfPlayFrames, worst;  // worst: index among the frames after the warm-up, -1 none
  };
  const std::vector<Case> cases = {
      {"quiet play", {{0, false}, {0, false}}, 0, 0, 0, 0, -1},
      {"a level load in the middle, out of play",
       {{0, false}, {900, true}, {400, true}, {0, false}},
       0,
       0,
       0,
       2,
       -1},
      {"allocating frames", {{3, false}, {0, false}, {7, false}, {2, false}}, 7, 12, 3, 0, 2},
      {"both", {{1, false}, {5000, true}, {2, false}}, 2, 3, 2, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunFrameStats stats;
    uint64_t counter = 0;
    Play(stats, c.frames, counter);
    EXPECT_EQ(stats.allocationsMax(), c.max);
    EXPECT_EQ(stats.allocationsTotal(), c.total);
    EXPECT_EQ(stats.framesAllocating(), c.allocating);
    EXPECT_EQ(stats.outOfPlayFrames(), c.outOfPlayFrames);
    EXPECT_EQ(stats.worstAllocationFrame(), c.worst < 0 ? -1 : RunFrameStats::kWarmUpFrames + c.worst);
    if (c.max == 0) {
      EXPECT_EQ(stats.AllocationsPerFrame().max, 0.0);
    }
  }
}

TEST(RunFrameStats, TotalsCoverFramesTheRingNoLongerHolds) {
  RunFrameStats stats;
  uint64_t counter = 0;
  std::vector<Frame> frames(RunFrameStats::kCapacity + 10, Frame{0, false});
  frames[3] = {5, false};  // long gone from the ring by the end
  Play(stats, frames, counter);
  EXPECT_EQ(stats.AllocationsPerFrame().max, 0.0) << "the ring keeps only the last frames";
  EXPECT_EQ(stats.allocationsMax(), 5u);
  EXPECT_EQ(stats.allocationsTotal(), 5u);
  EXPECT_EQ(stats.framesAllocating(), 1);
}

}  // namespace
}  // namespace vl
