// The vehicle's speed rules: the dead zone, the dig slow-down and its floor, the 116 degree and 4.3 m rules
// that end the slow-down, the low-speed warning, and the velocity the joystick gives.
#include "game/digging/vehicle/player_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>

#include "engine/core/game_object.h"
#include "engine/physics/rigidbody.h"
#include "game/digging/resources_options.h"
#include "game/digging/vehicle/wheels_animator.h"
#include "game/ground/events/event_manager.h"
#include "game/ground/events/game_flow_events.h"
#include "game/toolkit/animator.h"
#include "vehicle_fixture.h"

namespace game::testing {
namespace {

struct SlowdownCase {
  float digSlowdownValue;
  float digForce;
  float expected;  // m/s at full speed 10, floor 0.4
};

TEST(VehicleSpeedRules, DigSlowdownFollowsHardnessDownToTheFloor) {
  const SlowdownCase cases[] = {
      {30.0f, 1.0f, 7.1f},   // 10 x (1 + (1 - 30) / 100)
      {80.0f, 1.0f, 4.0f},   // 2.1 raised to the floor 10 x 0.4
      {1.0f, 1.0f, 10.0f},   // as hard as the cutting capacity: no slow-down
      {0.35f, 1.0f, 10.0f},  // softer than it
      {30.0f, 25.0f, 9.5f},  // an upgraded cutter feels hard sand less
      {200.0f, 1.0f, 4.0f},  // far beyond: still the floor, never negative
  };
  for (const SlowdownCase& c : cases)
    EXPECT_NEAR(DigSlowedSpeed(10.0f, 0.4f, c.digForce, c.digSlowdownValue), c.expected, 1e-4f)
        << "slow-down " << c.digSlowdownValue << ", force " << c.digForce;
}

TEST(VehicleSpeedRules, DeadZoneIsStrictPerAxis) {
  struct Case {
    glm::vec2 axes;
    bool stands;
  };
  const Case cases[] = {{{0.05f, -0.09f}, true}, {{0.0f, 0.0f}, true},     {{0.1f, 0.0f}, false},
                        {{0.0f, -0.1f}, false},  {{0.099f, 0.099f}, true}, {{0.05f, 0.5f}, false}};
  for (const Case& c : cases) EXPECT_EQ(InDeadZone(c.axes, 0.1f), c.stands) << c.axes.x << ", " << c.axes.y;
}

TEST(VehicleSpeedRules, LowSpeedIsAboveZeroUpToTheFloor) {
  struct Case {
    float speed;
    bool low;
  };
  const Case cases[] = {{4.0f, true}, {2.5f, true}, {0.0f, false}, {4.01f, false}, {10.0f, false}};
  for (const Case& c : cases) EXPECT_EQ(IsLowSpeed(c.speed, 10.0f, 0.4f), c.low) << c.speed;
}

TEST(VehicleSpeedRules, TurnFactorNeverLeavesTheVehicleAtOrBelowTheFloor) {
  EXPECT_FLOAT_EQ(ApplyTurnFactor(10.0f, 0.0f, 4.0f), 10.0f);  // 0 = no turn slow-down
  EXPECT_FLOAT_EQ(ApplyTurnFactor(10.0f, 0.6f, 4.0f), 6.0f);
  EXPECT_FLOAT_EQ(ApplyTurnFactor(10.0f, 0.3f, 4.0f), 4.1f);  // 3 is below the floor
  EXPECT_FLOAT_EQ(ApplyTurnFactor(10.0f, 0.4f, 4.0f), 4.1f);  // exactly at it too
}

class PlayerControllerTest : public VehicleFixture {
 protected:
  PlayerControllerTest() : controller(MakeVehicle()) {
    auto& a = controller.gameObject().AddComponent<Animator>();
    controller.animator = &a;
    auto& wheels = controller.gameObject().AddComponent<WheelsAnimator>();
    wheels._animator = &a;
    wheels._controller = &controller;
    RunStages();
  }
  glm::vec3 Velocity() const { return controller.rb->velocity(); }
  // A dug cell `offset` metres from the vehicle's position, of the given hardness.
  void Dig(const glm::vec3& offset, float digSlowdownValue) {
    ResourceInfo info;
    info.resType = ResourceType::PINK;
    info.digSlowdownValue = digSlowdownValue;
    controller.SetLastCollectedResourceInfo(info, controller.transform().position() + offset);
  }
  PlayerController& controller;
};

TEST_F(PlayerControllerTest, JoystickInTheDeadZoneStandsStill) {
  joystick.SetAxes(0.05f, -0.09f);
  Step(3);
  EXPECT_TRUE(controller.isStand);
  EXPECT_EQ(Velocity(), glm::vec3(0.0f));
  EXPECT_EQ(controller.animator->currentState(), "TIdle");  // the wheels play after the vehicle's "Idle"
  EXPECT_EQ(controller.transform().position(), glm::vec3(0.0f));
}

TEST_F(PlayerControllerTest, StandingPlaysIdleAndMovingPlaysRunOnce) {
  Animator& a = *controller.animator;
  auto& wheels = *controller.gameObject().GetComponent<WheelsAnimator>();
  wheels.SetEnabled(false);  // the body's own states only
  joystick.SetAxes(0.0f, 0.0f);
  Step(3);
  EXPECT_EQ(a.currentState(), "Idle");
  const int plays = a.playCount();
  joystick.SetAxes(0.0f, 1.0f);
  Step(5);
  EXPECT_EQ(a.currentState(), "Run");
  EXPECT_EQ(a.playCount(), plays + 1);  // entered once, not restarted every step
}

TEST_F(PlayerControllerTest, FullTiltGivesFullSpeedAlongTheAxis) {
  joystick.SetAxes(1.0f, 0.0f);
  Step();
  EXPECT_FLOAT_EQ(controller.currentMovementSpeed, 10.0f);
  EXPECT_NEAR(Velocity().x, 10.0f, 1e-4f);
  EXPECT_NEAR(Velocity().y, 0.0f, 1e-4f);
  EXPECT_NEAR(Velocity().z, 0.0f, 1e-4f);
  Step(49);
  EXPECT_NEAR(controller.transform().position().x, 10.0f, 0.25f);  // a second of driving
  EXPECT_EQ(controller.animator->currentState(), "TRun");
}

TEST_F(PlayerControllerTest, AxesAreNotNormalisedTogether) {
  joystick.SetAxes(0.6f, -0.8f);
  Step();
  EXPECT_NEAR(Velocity().x, 6.0f, 1e-4f);
  EXPECT_NEAR(Velocity().z, -8.0f, 1e-4f);
}

TEST_F(PlayerControllerTest, DiggingHardSandSlowsForTheWindowThenFullSpeedReturns) {
  joystick.SetAxes(0.0f, 1.0f);
  Step();
  Dig({0.0f, 0.0f, 1.5f}, 30.0f);
  Step();
  EXPECT_NEAR(controller.currentMovementSpeed, 7.1f, 1e-4f);
  EXPECT_NEAR(Velocity().z, 7.1f, 1e-4f);
  Dig({0.0f, 0.0f, 1.5f}, 80.0f);
  Step();
  EXPECT_NEAR(controller.currentMovementSpeed, 4.0f, 1e-4f);  // the floor
  EXPECT_TRUE(controller.GetIsLowSpeed());
  Step(30);  // 0.6 s > the 0.5 s window
  EXPECT_FLOAT_EQ(controller.currentMovementSpeed, 10.0f);
  EXPECT_FALSE(controller.GetIsLowSpeed());
}

TEST_F(PlayerControllerTest, LeavingTheDugCellEndsTheSlowdownOnTheNextStep) {
  struct Case {
    const char* what;
    glm::vec3 offset;  // from the vehicle, which drives along its forward (+Z)
    bool ends;
  };
  const float a120 = glm::radians(120.0f), a100 = glm::radians(100.0f);
  const Case cases[] = {
      {"just ahead", {0.0f, 0.0f, 1.5f}, false},
      {"4.2 m ahead", {0.0f, 0.0f, 4.2f}, false},
      {"4.4 m ahead", {0.0f, 0.0f, 4.4f}, true},
      {"beside, 90 degrees", {1.5f, 0.0f, 0.0f}, false},
      {"100 degrees round", {1.5f * std::sin(a100), 0.0f, 1.5f * std::cos(a100)}, false},
      {"120 degrees round", {1.5f * std::sin(a120), 0.0f, 1.5f * std::cos(a120)}, true},
      {"behind", {0.0f, 0.0f, -1.5f}, true},
  };
  joystick.SetAxes(0.0f, 1.0f);
  Step();
  for (const Case& c : cases) {
    Dig(c.offset, 30.0f);
    Step();  // this step is still slowed; it measures the dug cell
    EXPECT_NEAR(controller.currentMovementSpeed, 7.1f, 1e-4f) << c.what;
    Step();
    EXPECT_NEAR(controller.currentMovementSpeed, c.ends ? 10.0f : 7.1f, 1e-4f) << c.what;
    EXPECT_EQ(controller.HasLastCollectedResource(), !c.ends) << c.what;
  }
}

TEST_F(PlayerControllerTest, DisabledMovementHoldsTheVehicleUntilEnabled) {
  joystick.SetAxes(0.0f, 1.0f);
  Step(5);
  controller.DisableMovement();
  Step(3);
  EXPECT_EQ(Velocity(), glm::vec3(0.0f));
  const glm::vec3 held = controller.transform().position();
  Step(10);
  EXPECT_EQ(controller.transform().position(), held);
  controller.EnableMovement();
  Step();
  EXPECT_NEAR(Velocity().z, 10.0f, 1e-4f);
}

// A level's vehicle stands under a held stick until Play starts the game, and waits again at the next build.
TEST_F(PlayerControllerTest, AVehicleThatWaitsForPlayStandsUntilTheGameStarts) {
  controller.waitsForStartGame = true;
  RunStages();  // a level build
  joystick.SetAxes(0.0f, 1.0f);
  Step(10);
  EXPECT_TRUE(controller.GetIsWaitingForStart());
  EXPECT_EQ(Velocity(), glm::vec3(0.0f));
  EXPECT_EQ(controller.transform().position(), glm::vec3(0.0f));
  EventManager::Invoke(GameFlowEvents::kStartGame);
  Step();
  EXPECT_FALSE(controller.GetIsWaitingForStart());
  EXPECT_NEAR(Velocity().z, 10.0f, 1e-4f);
  RunStages();  // the next build waits for its own Play
  Step(3);
  EXPECT_EQ(Velocity(), glm::vec3(0.0f));
}

TEST_F(PlayerControllerTest, NothingRunsBeforeTheStagedStart) {
  PlayerController& late = MakeVehicle({10.0f, 0.0f, 0.0f});
  joystick.SetAxes(1.0f, 0.0f);
  Step(5);
  EXPECT_EQ(late.rb->velocity(), glm::vec3(0.0f));
  EXPECT_EQ(late.transform().position(), glm::vec3(10.0f, 0.0f, 0.0f));
}

TEST_F(PlayerControllerTest, TurnsTowardsItsTravel) {
  joystick.SetAxes(1.0f, 0.0f);
  Step(60);
  const glm::vec3 f = controller.transform().forward();
  EXPECT_GT(f.x, 0.99f);  // faces +X after a little over a second
  EXPECT_NEAR(f.y, 0.0f, 1e-4f);
}

}  // namespace
}  // namespace game::testing
