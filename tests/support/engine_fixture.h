#pragma once
// An engine with one empty active scene, stepped frame by frame at a fixed 1/50 s (one fixed step a frame).
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/time/frame_loop.h"

namespace vl::testing {

class EngineFixture : public ::testing::Test {
 protected:
  EngineFixture() : loop(engine) { engine.scenes().CreateScene("Test"); }
  Scene& scene() { return *engine.activeScene(); }
  void Step(int frames = 1, double seconds = 0.02) {
    for (int i = 0; i < frames; ++i) loop.Tick(seconds);
  }

  Engine engine;
  FrameLoop loop;
};

}  // namespace vl::testing
