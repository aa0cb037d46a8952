#pragma once
// Per-frame CPU time and heap allocations of a run, for the report's frameMs and allocationsPerFrame.
// Fixed-size rings: recording a frame never allocates, and the figures cover the last kCapacity frames
// after the warm-up.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vl {

class RunFrameStats {
 public:
  static constexpr size_t kCapacity = 1 << 15;   // about 9 minutes of frames at 60 per second
  static constexpr int64_t kWarmUpFrames = 120;  // loading, first spawns and pool growth are not "warm"

  // One finished frame: its CPU time and the process's allocation count after it.
  void Record(double cpuMs, uint64_t allocationCount);

  struct Percentiles {
    double p50 = 0, p95 = 0, p99 = 0, max = 0;
  };
  bool HasSamples() const { return count_ > 0; }
  Percentiles FrameMs() const;
  Percentiles AllocationsPerFrame() const;
  int64_t frames() const { return frames_; }

 private:
  static Percentiles Of(std::vector<double> values);
  std::array<float, kCapacity> ms_{};
  std::array<uint32_t, kCapacity> allocations_{};
  size_t count_ = 0;  // samples kept, at most kCapacity
  size_t next_ = 0;
  int64_t frames_ = 0;
  uint64_t lastAllocations_ = 0;
};

}  // namespace vl
