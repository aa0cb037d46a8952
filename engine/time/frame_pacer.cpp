#include "engine/time/frame_pacer.h"

#include <algorithm>

namespace vl {

int FramePacer::Advance(double wallSeconds) {
  accumulated_ += std::max(wallSeconds, 0.0);
  // The tolerance keeps a frame measured at 16.66 ms on a 60 Hz display from waiting a whole extra frame.
  constexpr double kTolerance = 1e-4;
  int due = 0;
  while (accumulated_ + kTolerance >= kFrameSeconds && due < maxFramesPerCall_) {
    accumulated_ = std::max(accumulated_ - kFrameSeconds, 0.0);
    ++due;
  }
  if (accumulated_ + kTolerance >= kFrameSeconds) {
    dropped_ += accumulated_;
    accumulated_ = 0.0;
  }
  return due;
}

double FramePacer::SecondsToNextFrame() const { return std::max(kFrameSeconds - accumulated_, 0.0); }

}  // namespace vl
