// The built-in player digs on for the next star only while, at the level's pace so far, it comes in time.
#include "game/sale/sell_autoplay.h"

#include <gtest/gtest.h>

#include <limits>

namespace game {
namespace {

TEST(SellAutoplay, TheNextStarIsSoughtOnlyWhileItComesWithinTheTimeLeft) {
  constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float cleared, target, levelSeconds, secondsLeft;
    bool sought;
  } const cases[] = {
      // 0.3 cleared in 60 s is 0.005 a second: 0.25 more takes 50 s.
      {0.3f, 0.55f, 60.0f, 60.0f, true},   {0.3f, 0.55f, 60.0f, 50.5f, true},
      {0.3f, 0.55f, 60.0f, 40.0f, false},  {0.3f, 0.85f, 60.0f, 60.0f, false},  // the third star is far
      {0.3f, 0.55f, 120.0f, 60.0f, false},                                      // a slower level: 100 s
      {0.6f, 0.55f, 60.0f, 1.0f, true},                                         // already there
      {0.3f, 0.55f, 60.0f, 0.0f, false},                                        // the time is up
      {0.0f, 0.55f, 60.0f, 60.0f, false},                                       // no pace yet
      {0.3f, 0.55f, 0.0f, 60.0f, false},   {kNan, 0.55f, 60.0f, 60.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.cleared << " of " << c.target << " after " << c.levelSeconds
                                      << " s, " << c.secondsLeft << " s left");
    EXPECT_EQ(StepWithinReach(c.cleared, c.target, c.levelSeconds, c.secondsLeft), c.sought);
  }
}

}  // namespace
}  // namespace game
