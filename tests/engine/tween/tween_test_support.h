#pragma once
// A tween manager stepped frame by frame at a fixed step, and a recorder of callbacks by frame.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/tween/tween_manager.h"

namespace vl::testing {

class TweenFixture : public ::testing::Test {
 protected:
  // Runs n frames of `dt` game seconds in the given mode; the frame counter is 1 for the first frame.
  void Step(int n, float dt = 0.02f, UpdateMode mode = UpdateMode::Normal) {
    for (int i = 0; i < n; ++i) {
      ++frame;
      tweens.Update(mode, dt * timeScale, dt);
    }
  }

  // A callback that records "name@frame".
  TweenCallback Record(std::string name) {
    return [this, name] { events.push_back(fmt::format("{}@{}", name, frame)); };
  }

  TweenManager tweens;
  std::vector<std::string> events;
  int frame = 0;
  float timeScale = 1.0f;
};

}  // namespace vl::testing
