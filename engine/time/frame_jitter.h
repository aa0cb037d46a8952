#pragma once
// FrameJitter: the wall time a busy window's frames take, made up from a seed so a headless run can be
// paced as a window is (--frame-jitter). Each frame lasts 1/60 s plus or minus up to `spread` seconds,
// evenly drawn; about one frame in kLongFrameOdds is a hitch of 0.1 to 0.4 s (a page fault storm, another
// program taking the core).
#include <cstdint>

#include "engine/core/random_stream.h"

namespace vl {

class FrameJitter {
 public:
  static constexpr int kLongFrameOdds = 150;

  FrameJitter(uint64_t seed, double spread);

  double NextFrameSeconds();  // never negative

 private:
  RandomStream rng_;
  double spread_;
};

}  // namespace vl
