#pragma once
// Time of the running game, advanced by the frame loop. Seconds throughout.
#include <cstdint>

namespace vl {

struct Time {
  double time = 0.0;          // game time: scaled, advanced by each frame (by each step inside a fixed step)
  double deltaTime = 0.0;     // scaled seconds of this frame (the fixed step inside FixedUpdate)
  double unscaledTime = 0.0;  // seconds since start, ignoring the time scale
  double unscaledDeltaTime = 0.0;       // unscaled seconds of this frame
  double fixedDeltaTime = 0.02;         // game seconds per fixed step (50 steps per game second)
  double fixedTime = 0.0;               // game time of the last fixed step
  double timeScale = 1.0;               // 0 pauses game time; unscaled time goes on
  double maximumDeltaTime = 1.0 / 3.0;  // a longer frame (a hitch, a breakpoint) counts as this long
  int64_t frameCount = 0;               // the frame being run: 1 in the first frame, 0 before it
  bool inFixedStep = false;             // inside FixedUpdate and the physics step
  int targetFrameRate = 60;             // frames per second the windowed runner aims for
};

}  // namespace vl
