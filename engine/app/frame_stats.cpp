/*
 * Collects per-frame times and allocation counts and reduces them to percentiles. Totals and the
 * maximum cover every recorded frame of play after warm-up, while the percentiles see only the
 * last kCapacity of them, held in a ring.
 */
#include "engine/app/frame_stats.h"

#include <algorithm>
#include <cmath>

namespace vl {

void RunFrameStats::Record(double cpuMs, uint64_t allocationCount, bool outOfPlay) {
  const uint64_t delta = frames_ == 0 ? 0 : allocationCount - lastAllocations_;
  // Updated before the early returns, so a skipped frame's allocations aren't charged to the next
  // one.
  lastAllocations_ = allocationCount;
  const int64_t frame = frames_++;
  if (frame < kWarmUpFrames) return;
  if (outOfPlay) {
    ++outOfPlayFrames_;
    return;
  }
  allocationsTotal_ += delta;
  if (delta > 0) ++framesAllocating_;
  if (delta > allocationsMax_) {
    allocationsMax_ = delta;
    worstAllocationFrame_ = frame;
  }
  ms_[next_] = static_cast<float>(cpuMs);
  allocations_[next_] = static_cast<uint32_t>(std::min<uint64_t>(delta, UINT32_MAX));
  next_ = (next_ + 1) % kCapacity;
  count_ = std::min(count_ + 1, kCapacity);
}

RunFrameStats::Percentiles RunFrameStats::Of(std::vector<double> values) {
  Percentiles p;
  if (values.empty()) return p;
  std::sort(values.begin(), values.end());
  // Nearest rank: the smallest value with at least that share of the samples at or below it.
  auto at = [&](double q) {
    // With 10 values, 0.95 gives ceil(9.5) = 10, index 9. The lower clamp keeps the - 1 from
    // wrapping below zero.
    const size_t rank = static_cast<size_t>(std::ceil(q * static_cast<double>(values.size())));
    return values[std::clamp<size_t>(rank, 1, values.size()) - 1];
  };
  p.p50 = at(0.50);
  p.p95 = at(0.95);
  p.p99 = at(0.99);
  p.max = values.back();
  return p;
}

RunFrameStats::Percentiles RunFrameStats::FrameMs() const {
  // Until the ring wraps, only the first count_ slots are filled; afterwards all are, in an order
  // that Of's sort makes irrelevant.
  return Of(std::vector<double>(ms_.begin(), ms_.begin() + static_cast<long>(count_)));
}

RunFrameStats::Percentiles RunFrameStats::AllocationsPerFrame() const {
  return Of(std::vector<double>(allocations_.begin(), allocations_.begin() + static_cast<long>(count_)));
}

}  // namespace vl
