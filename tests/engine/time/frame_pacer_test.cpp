/*
 * Feeds made-up wall times to a frame pacer and checks the frames due, the time dropped and the
 * time left. Seeded jitter generators are then compared over a long run. No clock is read, so the
 * numbers passed in decide the results.
 */
#include "engine/time/frame_pacer.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/time/frame_jitter.h"

namespace vl {
namespace {

constexpr double kFrame = FramePacer::kFrameSeconds;

TEST(FramePacer, HandsOutWholeFramesAndDropsWhatALongPauseLeaves) {
  struct Case {
    const char* what;
    std::vector<double> wall;  // seconds between calls
    std::vector<int> due;
    double dropped;
  } const cases[] = {
      {"a 60 Hz display", {kFrame, kFrame, kFrame}, {1, 1, 1}, 0.0},
      {"a 16.66 ms measure is still a frame", {0.01666, 0.01666}, {1, 1}, 0.0},
      {"a 144 Hz display waits", {1.0 / 144, 1.0 / 144, 1.0 / 144}, {0, 0, 1}, 0.0},
      {"a 30 Hz display steps two", {2 * kFrame, 2 * kFrame}, {2, 2}, 0.0},
      {"halves add up", {kFrame / 2, kFrame / 2, kFrame * 1.5}, {0, 1, 1}, 0.0},
      {"a hitch catches up a few, then drops", {1.0, kFrame}, {4, 1}, 1.0 - 4 * kFrame},
      {"a clock that went back counts nothing", {-5.0, kFrame}, {0, 1}, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new pacer for each case, because unused time carries over between calls. In the hitch case
    // 1.0 s yields 4 frames and the rest is dropped at once, so the next kFrame gives 1.
    FramePacer pacer;
    std::vector<int> due;
    for (double wall : c.wall) due.push_back(pacer.Advance(wall));
    EXPECT_EQ(due, c.due);
    EXPECT_NEAR(pacer.droppedSeconds(), c.dropped, 1e-9);
  }
}

TEST(FramePacer, SaysHowLongUntilTheNextFrame) {
  FramePacer pacer;
  EXPECT_EQ(pacer.Advance(kFrame * 0.25), 0);
  EXPECT_NEAR(pacer.SecondsToNextFrame(), kFrame * 0.75, 1e-12);
  EXPECT_NEAR(pacer.Fraction(), 0.25, 1e-9);
  EXPECT_EQ(pacer.Advance(pacer.SecondsToNextFrame()), 1);
}

TEST(FrameJitter, OneSeedGivesOneRunOfFramesAroundASixtiethWithHitches) {
  FrameJitter a(7, 0.01), b(7, 0.01), other(8, 0.01);
  int hitches = 0, differing = 0;
  for (int i = 0; i < 3000; ++i) {
    const double s = a.NextFrameSeconds();
    EXPECT_EQ(s, b.NextFrameSeconds());
    // Draws from the third generator on each pass, keeping all three at the same frame.
    differing += s != other.NextFrameSeconds() ? 1 : 0;
    // Ordinary frames stay far below 0.1 s, so this limit separates the hitches.
    if (s >= 0.1) {
      ++hitches;
      EXPECT_LE(s, 0.4);
    } else {
      EXPECT_GE(s, kFrame - 0.01 - 1e-9);
      EXPECT_LE(s, kFrame + 0.01 + 1e-9);
    }
  }
  EXPECT_GT(hitches, 3) << "about one frame in " << FrameJitter::kLongFrameOdds;
  EXPECT_LT(hitches, 60);
  EXPECT_GT(differing, 2900);
}

}  // namespace
}  // namespace vl
