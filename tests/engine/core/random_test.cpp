/*
 * Checks the random number generator and the source that hands out its streams. A RandomStream is
 * one sequence of draws; a RandomSource derives streams from its seed, a site name and an index,
 * either directly with At or by counting per site with Next. The seeds are fixed, so even the
 * statistical checks give the same result on every run.
 */
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/random_source.h"
#include "engine/core/random_stream.h"

namespace vl {
namespace {

// Takes the stream by value, so the draws advance a copy and the caller's stream stays where it
// was.
std::vector<uint32_t> Draws(RandomStream stream, int count = 8) {
  std::vector<uint32_t> out;
  for (int i = 0; i < count; ++i) out.push_back(stream.NextU32());
  return out;
}

// The published PCG32 reference output for seed 42, sequence 54: the generator is the standard one, so its
// draws do not change with the compiler or the platform.
TEST(RandomStream, MatchesTheReferenceSequence) {
  RandomStream stream(42u, 54u);
  const std::vector<uint32_t> expected{0xa15c02b7u, 0x7b47f409u, 0xba1d3330u,
                                       0x83d2f293u, 0xbfa4784bu, 0xcbed606eu};
  EXPECT_EQ(Draws(stream, 6), expected);
}

TEST(RandomStream, IntCoversItsClosedRangeEvenly) {
  RandomStream stream(7u);
  std::array<int, 6> counts{};
  constexpr int kDraws = 60000;
  for (int i = 0; i < kDraws; ++i) {
    const int v = stream.Int(1, 6);
    ASSERT_GE(v, 1);
    ASSERT_LE(v, 6);
    // Faces run from 1 to 6 and slots from 0 to 5. The ASSERTs above end the test before a bad
    // value could index outside the array.
    ++counts[static_cast<std::size_t>(v - 1)];
  }
  for (int c : counts) {
    // The expected count is 10000 and the tolerance 10000 / 20 = 500, so 9500 to 10500 passes.
    EXPECT_NEAR(c, kDraws / 6, kDraws / 6 / 20) << "each face within 5% of a sixth";
  }
}

TEST(RandomStream, DegenerateAndExtremeRanges) {
  RandomStream stream(3u);
  EXPECT_EQ(stream.Int(5, 5), 5);
  EXPECT_EQ(stream.Int(5, 4), 5) << "an inverted range gives its low end";
  EXPECT_EQ(stream.Range(2.0f, 2.0f), 2.0f);
  EXPECT_EQ(stream.Range(3.0f, 1.0f), 3.0f);
  bool sawNegative = false, sawPositive = false;
  for (int i = 0; i < 64; ++i) {
    // This range holds 2^32 values, one more than a uint32_t can express, so a width computed in
    // 32 bits would wrap to 0.
    const int v = stream.Int(INT_MIN, INT_MAX);
    sawNegative |= v < 0;
    sawPositive |= v > 0;
  }
  EXPECT_TRUE(sawNegative && sawPositive) << "the whole int range is drawn from";
  for (int i = 0; i < 10000; ++i) {
    const float u = stream.Unit();
    ASSERT_GE(u, 0.0f);
    ASSERT_LT(u, 1.0f);
    const float r = stream.Range(-0.8f, 0.8f);
    ASSERT_GE(r, -0.8f);
    ASSERT_LT(r, 0.8f);
  }
}

// Streams differ whenever any of seed, site or index differs.
TEST(RandomSource, EachSeedSiteAndIndexHasItsOwnStream) {
  struct Case {
    const char* what;
    uint64_t seed;
    const char* site;
    uint64_t index;
  };
  // Each case below changes one field of this one. The seed that differs in its top bit alone
  // would give equal draws if the seed were cut to 32 bits.
  const Case base{"base", 1, "SandParticles", 0};
  const Case others[] = {
      {"another seed", 2, "SandParticles", 0},
      {"a seed apart in its top bit only", 1 | (uint64_t{1} << 63), "SandParticles", 0},
      {"another site", 1, "TargetResourceSpawner", 0},
      {"a site one letter apart", 1, "SandParticlez", 0},
      {"another index", 1, "SandParticles", 1},
  };
  const auto draws = [](const Case& c) { return Draws(RandomSource(c.seed).At(c.site, c.index)); };
  EXPECT_EQ(draws(base), draws(base)) << "the same three give the same stream";
  for (const Case& c : others) EXPECT_NE(draws(base), draws(c)) << c.what;
}

// Next("A") is At("A", n), with n the number of streams site A has already taken. The counts are
// separate per site, so one more user at one site doesn't shift the random numbers of another.
TEST(RandomSource, NextCountsPerSiteAndResetStartsEverySiteOver) {
  RandomSource source(9);
  const RandomStream a0 = source.Next("A");
  const RandomStream a1 = source.Next("A");
  EXPECT_EQ(a0, source.At("A", 0));
  EXPECT_EQ(a1, source.At("A", 1));
  EXPECT_NE(a0, a1);

  // Site B's first stream is the same whether or not site A took streams before it.
  RandomSource fresh(9);
  EXPECT_EQ(source.Next("B"), fresh.Next("B"));
  EXPECT_EQ(source.Taken("A"), 2u);
  EXPECT_EQ(source.Taken("B"), 1u);

  source.Reset();
  EXPECT_EQ(source.Taken("A"), 0u);
  EXPECT_EQ(source.Next("A"), a0) << "after a reset the site's first user gets its first stream again";

  source.Seed(10);
  EXPECT_EQ(source.Taken("A"), 0u) << "a new seed resets too";
  EXPECT_NE(source.Next("A"), a0);
}

}  // namespace
}  // namespace vl
