#pragma once
// RandomStream: one sequence of random draws (PCG32: 64-bit state, 32-bit output). Small enough to live by
// value in a component, never allocates, and its draws are the same on every platform and standard library
// (the distributions are our own, not <random>'s implementation-defined ones).
//
// Streams are not made from a bare seed in game code: each drawing site asks the process's RandomSource
// (random_source.h) for its own, so that every stream follows the application's seed.
#include <cstdint>

namespace vl {

class RandomStream {
 public:
  RandomStream() : RandomStream(0) {}
  explicit RandomStream(uint64_t seed, uint64_t sequence = 0);

  uint32_t NextU32();
  // Uniform in [0, 1): 24 random bits, so every value is exactly representable.
  float Unit();
  // Uniform in [lo, hi); lo itself when the range is empty or inverted (!(lo < hi)).
  float Range(float lo, float hi);
  // Uniform integer in [lo, hi], both ends included, without modulo bias; lo when hi < lo.
  int Int(int lo, int hi);

  friend bool operator==(const RandomStream&, const RandomStream&) = default;

 private:
  uint64_t state_ = 0;
  uint64_t increment_ = 1;  // odd: selects one of 2^63 distinct sequences
};

// A 64-bit mix with full avalanche (SplitMix64's finaliser): nearby inputs give unrelated outputs.
uint64_t MixBits(uint64_t value);

}  // namespace vl
