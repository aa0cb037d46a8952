/*
 * Produces repeatable 32-bit draws and shapes them into floats and integers. NextU32 advances the
 * state by a multiply and add and scrambles the old state into the output; Unit, Range and Int
 * build on it. An empty range returns lo without consuming a draw.
 */
#include "engine/core/random_stream.h"

namespace vl {

uint64_t MixBits(uint64_t value) {
  value += 0x9e3779b97f4a7c15ull;
  value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9ull;
  value = (value ^ (value >> 27)) * 0x94d049bb133111ebull;
  return value ^ (value >> 31);
}

RandomStream::RandomStream(uint64_t seed, uint64_t sequence) : increment_((sequence << 1u) | 1u) {
  // The reference PCG32 seeding: step once, add the seed, step again.
  NextU32();
  state_ += seed;
  NextU32();
}

uint32_t RandomStream::NextU32() {
  const uint64_t old = state_;
  state_ = old * 6364136223846793005ull + increment_;
  const auto xorShifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  const auto rotation = static_cast<uint32_t>(old >> 59u);
  // The mask turns a left shift of 32, undefined for a 32-bit value, into 0 when rotation is 0.
  return (xorShifted >> rotation) | (xorShifted << ((32u - rotation) & 31u));
}

float RandomStream::Unit() { return static_cast<float>(NextU32() >> 8) * (1.0f / 16777216.0f); }

float RandomStream::Range(float lo, float hi) {
  if (!(lo < hi)) return lo;
  const float value = lo + (hi - lo) * Unit();
  return value < hi ? value : lo;  // rounding can reach hi for wide ranges; keep the interval half-open
}

int RandomStream::Int(int lo, int hi) {
  if (hi <= lo) return lo;
  // Widened first, so hi - lo cannot overflow int; 1 to 6 gives 6.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1u;  // 2 .. 2^32
  if (span > 0xffffffffull) return static_cast<int>(static_cast<int64_t>(lo) + NextU32());
  // Lemire's multiply-and-reject: uniform without a division in the common case.
  const auto range = static_cast<uint32_t>(span);
  uint64_t product = static_cast<uint64_t>(NextU32()) * range;
  auto low = static_cast<uint32_t>(product);
  if (low < range) {
    // Equals 2^32 mod range, 4 for a range of 6; redrawing below it leaves each result equally
    // likely.
    const uint32_t threshold = (0u - range) % range;
    while (low < threshold) {
      product = static_cast<uint64_t>(NextU32()) * range;
      low = static_cast<uint32_t>(product);
    }
  }
  return static_cast<int>(static_cast<int64_t>(lo) + static_cast<int64_t>(product >> 32));
}

}  // namespace vl
