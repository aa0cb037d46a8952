#include <gtest/gtest.h>

#include "engine/tween/tween_manager.h"
#include "tests/engine/tween/tween_test_support.h"

namespace vl {
namespace {

class JumpTest : public testing::TweenFixture {
 protected:
  std::function<glm::vec3()> Get() {
    return [this] { return pos; };
  }
  std::function<void(glm::vec3)> Set() {
    return [this](glm::vec3 v) {
      pos = v;
      peak = std::max(peak, v.y);
    };
  }
  glm::vec3 pos{0.0f};
  float peak = -1e9f;
};

TEST_F(JumpTest, OneArcPeaksAtMidTimeAboveTheRisingBaseline) {
  Tween t = tweens.Jump(Get(), Set(), glm::vec3(4, 2, 0), 3.0f, 1, 1.0f).SetEase(Ease::Linear);
  Step(25);
  EXPECT_NEAR(pos.x, 2.0f, 1e-5f);
  EXPECT_NEAR(pos.y, 1.0f + 3.0f, 1e-5f);  // baseline half-way from 0 to 2, plus the full jump power
  Step(25);
  EXPECT_EQ(pos, glm::vec3(4, 2, 0));
  EXPECT_FALSE(t.IsActive());
}

TEST_F(JumpTest, SeveralArcsTouchDownBetweenJumps) {
  tweens.Jump(Get(), Set(), glm::vec3(0, 0, 8), 2.0f, 2, 1.0f).SetEase(Ease::Linear);
  Step(5);  // 0.1 s: 20 % into the first arc: 4 * 0.2 * 0.8 = 0.64 of the power
  EXPECT_NEAR(pos.y, 2.0f * 0.64f, 1e-5f);
  Step(20);  // 0.5 s: touch-down between the arcs
  EXPECT_NEAR(pos.y, 0.0f, 1e-5f);
  EXPECT_NEAR(pos.z, 4.0f, 1e-5f);
  Step(12);  // 0.74 s: near the second peak
  EXPECT_NEAR(pos.y, 2.0f * (1.0f - 4.0f * 0.02f * 0.02f), 1e-4f);
  Step(13);
  EXPECT_EQ(pos, glm::vec3(0, 0, 8));
  EXPECT_NEAR(peak, 2.0f, 0.005f);  // sampled at 0.02 s around the peaks at 0.25 s and 0.75 s
}

TEST_F(JumpTest, AMovingTargetIsReadEveryUpdateAndReachedExactly) {
  glm::vec3 target(10, 0, 0);
  int arrivals = 0;
  tweens
      .Jump(
          Get(), Set(), [&] { return target; }, 1.0f, 1, 1.0f)
      .SetEase(Ease::Linear)
      .OnComplete([&] { ++arrivals; });
  for (int i = 0; i < 25; ++i) {
    target.z += 0.2f;  // the storage cell moves with its vehicle
    Step(1);
  }
  EXPECT_NEAR(pos.x, 5.0f, 1e-5f);
  EXPECT_NEAR(pos.z, 2.5f, 1e-5f);  // half-way to where the target is now
  EXPECT_NEAR(pos.y, 1.0f, 1e-5f);
  for (int i = 0; i < 25; ++i) {
    target.z += 0.2f;
    Step(1);
  }
  EXPECT_EQ(pos, target);
  EXPECT_EQ(arrivals, 1);

  // A moving target for a plain move as well.
  glm::vec3 cell(0, 5, 0);
  tweens.To(
      Get(), Set(), [&] { return cell; }, 0.5f);
  for (int i = 0; i < 25; ++i) {
    cell.x -= 0.1f;
    Step(1);
  }
  EXPECT_EQ(pos, cell);
}

TEST_F(JumpTest, DegenerateJumpsAreClamped) {
  tweens.Jump(Get(), Set(), glm::vec3(1, 0, 0), std::nanf(""), 0, 1.0f).SetEase(Ease::Linear);
  Step(25);
  EXPECT_EQ(pos.y, 0.0f);  // no NaN height, one arc of height 0
  EXPECT_NEAR(pos.x, 0.5f, 1e-5f);
  Step(25);
  // A target that breaks mid-flight: the last good end is kept.
  pos = glm::vec3(0.0f);
  glm::vec3 target(2, 0, 0);
  tweens
      .Jump(
          Get(), Set(), [&] { return target; }, 1.0f, 1, 0.2f)
      .SetEase(Ease::Linear);
  Step(5);
  target.x = std::nanf("");
  Step(20);
  EXPECT_EQ(pos, glm::vec3(2, 0, 0));
}

}  // namespace
}  // namespace vl
