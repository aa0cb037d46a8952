#pragma once
// Per-frame CPU time and heap allocations of a run, for the report's frameMs and allocationsPerFrame.
// Fixed-size rings: recording a frame never allocates, and the percentiles cover the last kCapacity frames
// after the warm-up. The allocation totals (max, total, frames that allocate) cover every warm frame of the
// run. Frames out of play (the game says which: a level being built and settling, menus and results with no
// game under way) are counted apart and sampled for nothing.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vl {

class RunFrameStats {
 public:
  static constexpr size_t kCapacity = 1 << 15;   // about 9 minutes of frames at 60 per second
  static constexpr int64_t kWarmUpFrames = 120;  // loading, first spawns and pool growth are not "warm"

  // One finished frame: its CPU time and the process's allocation count after it; `outOfPlay` when the
  // game said the frame was no frame of play.
  void Record(double cpuMs, uint64_t allocationCount, bool outOfPlay = false);

  struct Percentiles {
    double p50 = 0, p95 = 0, p99 = 0, max = 0;
  };
  bool HasSamples() const { return count_ > 0; }
  Percentiles FrameMs() const;
  Percentiles AllocationsPerFrame() const;
  int64_t frames() const { return frames_; }
  int64_t outOfPlayFrames() const { return outOfPlayFrames_; }
  // Over every warm frame of the run, not only the kept ones.
  uint64_t allocationsTotal() const { return allocationsTotal_; }
  int64_t framesAllocating() const { return framesAllocating_; }
  uint64_t allocationsMax() const { return allocationsMax_; }
  int64_t worstAllocationFrame() const { return worstAllocationFrame_; }  // -1 while none allocated

 private:
  static Percentiles Of(std::vector<double> values);
  std::array<float, kCapacity> ms_{};
  std::array<uint32_t, kCapacity> allocations_{};
  size_t count_ = 0;  // samples kept, at most kCapacity
  size_t next_ = 0;
  int64_t frames_ = 0;
  uint64_t lastAllocations_ = 0;
  int64_t outOfPlayFrames_ = 0;
  uint64_t allocationsTotal_ = 0;
  int64_t framesAllocating_ = 0;
  uint64_t allocationsMax_ = 0;
  int64_t worstAllocationFrame_ = -1;
};

}  // namespace vl
