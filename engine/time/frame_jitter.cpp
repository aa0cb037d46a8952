#include "engine/time/frame_jitter.h"

#include <algorithm>

#include "engine/time/frame_pacer.h"

namespace vl {

// A stream of its own, apart from the game's RandomSource: pacing must not change any of the game's draws.
FrameJitter::FrameJitter(uint64_t seed, double spread) : rng_(seed, 0x6a177e2u), spread_(std::max(spread, 0.0)) {}

double FrameJitter::NextFrameSeconds() {
  if (rng_.Int(0, kLongFrameOdds - 1) == 0) return static_cast<double>(rng_.Range(0.1f, 0.4f));
  const double offset = static_cast<double>(rng_.Range(-1.0f, 1.0f)) * spread_;
  return std::max(FramePacer::kFrameSeconds + offset, 0.0);
}

}  // namespace vl
