// The state-based tracking camera: the follow and focus states' blend and the per-step tracking.
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/core/alloc_counter.h"
#include "engine/core/game_object.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/components/camera.h"
#include "game/flow/game_events_holder.h"
#include "game/flow/game_logic.h"
#include "game/presentation/camera/camera_state_controller.h"
#include "game/presentation/camera/tracking_camera.h"
#include "support/engine_fixture.h"

namespace game {
namespace {

// Drives a tracking camera through fixed steps and checks where it ends up. A fixture builds a rig
// with a camera on a child object, gives the controller a follow and a focus state with
// contrasting values, and adds a target. The tests pick a state, name a target, step, then compare
// field of view, smoothing, offset or rig position with values worked out by hand. Movement needs
// both a chosen state and a target, and a paused game holds it back.
float Smoothstep(float t) { return t * t * (3.0f - 2.0f * t); }

class TrackingCameraTest : public vl::testing::EngineFixture {
 protected:
  TrackingCameraTest() {
    rig = &scene().CreateGameObject("TrackingRig");
    vl::GameObject& lens = scene().CreateGameObject("Lens", &rig->transform());
    camera = &lens.AddComponent<vl::Camera>();
    // Differs from both states' 70 and 40, so a blend that starts from the camera's current value
    // can be told from one that starts from a state's value.
    camera->fieldOfView = 60.0f;
    tracking = &rig->AddComponent<TrackingCamera>();
    CameraStateController& states = tracking->States();
    states._followState = CameraState{0.1f, 1.0f, 70.0f, {0.0f, 10.0f, -10.0f}, true};
    states._focusState = CameraState{0.5f, 1.0f, 40.0f, {0.0f, 5.0f, -5.0f}, true};
    target = &scene().CreateGameObject("Target");
  }

  vl::GameObject* rig = nullptr;
  vl::Camera* camera = nullptr;
  TrackingCamera* tracking = nullptr;
  vl::GameObject* target = nullptr;
};

TEST_F(TrackingCameraTest, AStateChangeBlendsFieldOfViewSmoothingAndOffset) {
  CameraStateController& states = tracking->States();
  // The first change starts from the follow state's smoothing and the focus offset.
  states.SetFocusState();
  // With a one-second transition, 25 steps are half of it: 60 to 40 gives 50. Smoothstep of 0.5 is
  // also 0.5, so this point cannot tell the two easings apart; the samples further down do.
  Step(25);                                        // half the transition
  EXPECT_NEAR(camera->fieldOfView, 50.0f, 0.01f);  // linear ease
  EXPECT_NEAR(states.SmoothSpeed, 0.1f + 0.4f * 0.5f, 1e-4f);
  EXPECT_NEAR(states.SmoothedOffset.y, 5.0f, 1e-4f);
  // Makes 55 steps in all, past the 50 of the transition, so the values must stop at the focus
  // state and not overshoot.
  Step(30);
  EXPECT_FLOAT_EQ(camera->fieldOfView, 40.0f);
  EXPECT_NEAR(states.SmoothSpeed, 0.5f, 1e-5f);
  EXPECT_FALSE(states.IsTransitioning());

  // Then from where the blend stands, by the smoothstep of the elapsed share.
  states.SetFollowState();
  EXPECT_EQ(states.InitialOffset, glm::vec3(0.0f, 5.0f, -5.0f));
  struct Sample {
    int frames;  // since the previous sample
    float t;     // elapsed share of the transition
  };
  // The frames add up to 5, 15, 35 and 50. At t = 0.3 the weight is 0.09 * 2.4 = 0.216, giving
  // smoothing 0.4136 and offset y 6.08, while the linear field of view is 49.
  for (const Sample& s : {Sample{5, 0.1f}, Sample{10, 0.3f}, Sample{20, 0.7f}, Sample{15, 1.0f}}) {
    Step(s.frames);
    SCOPED_TRACE(s.t);
    const float w = Smoothstep(s.t);
    EXPECT_NEAR(states.SmoothSpeed, 0.5f + (0.1f - 0.5f) * w, 1e-4f);
    EXPECT_NEAR(states.SmoothedOffset.y, 5.0f + 5.0f * w, 1e-3f);
    EXPECT_NEAR(states.SmoothedOffset.z, -5.0f - 5.0f * w, 1e-3f);
    EXPECT_NEAR(camera->fieldOfView, 40.0f + 30.0f * s.t, 0.01f);
  }
}

TEST_F(TrackingCameraTest, AStateWithoutTransitionTimeHoldsAtOnce) {
  CameraStateController& states = tracking->States();
  states._focusState.transitionTime = 0.0f;
  states.SetFocusState();
  // Checked before any step, so the state change itself must apply the values.
  EXPECT_FLOAT_EQ(camera->fieldOfView, 40.0f);
  EXPECT_FLOAT_EQ(states.SmoothSpeed, 0.5f);
  EXPECT_EQ(states.SmoothedOffset, glm::vec3(0.0f, 5.0f, -5.0f));
  Step(5);
  EXPECT_FLOAT_EQ(states.SmoothSpeed, 0.5f);  // no NaN from a zero-length blend
}

TEST_F(TrackingCameraTest, EachPhysicsStepClosesTheSmoothingShareOfTheGap) {
  struct Case {
    bool onlyZ;
    float smooth;
    float closed;  // the share one step closes
  };
  // The last case has a smoothing above 1: the share is capped at 1, so the rig lands on the goal
  // instead of passing it.
  for (const Case& c : {Case{true, 0.25f, 0.25f}, Case{false, 0.25f, 0.25f}, Case{false, 3.0f, 1.0f}}) {
    SCOPED_TRACE(testing::Message() << "onlyZ " << c.onlyZ << " smooth " << c.smooth);
    CameraStateController& states = tracking->States();
    states._focusState = CameraState{c.smooth, 0.0f, 40.0f, {0.0f, 5.0f, -5.0f}, c.onlyZ};
    states.SetFocusState();
    // Puts the rig back at the same start for each case, since the previous one left it near the
    // goal.
    tracking->MoveTo({1.0f, 2.0f, 3.0f});
    target->transform().SetPosition({10.0f, 0.0f, 20.0f});
    tracking->Follow(target);
    // Target plus focus offset. With a share of 0.25, one step takes z from 3 to 6, and x from 1
    // to 3.25 unless only z is tracked.
    const glm::vec3 goal(10.0f, 5.0f, 15.0f);
    Step();
    const glm::vec3 start(1.0f, 2.0f, 3.0f);
    const glm::vec3 p = rig->transform().position();
    EXPECT_NEAR(p.z, start.z + (goal.z - start.z) * c.closed, 1e-4f);
    EXPECT_NEAR(p.x, c.onlyZ ? start.x : start.x + (goal.x - start.x) * c.closed, 1e-4f);
    EXPECT_NEAR(p.y, c.onlyZ ? start.y : start.y + (goal.y - start.y) * c.closed, 1e-4f);
    Step(200);
    EXPECT_NEAR(rig->transform().position().z, goal.z, 1e-3f);
  }
}

TEST_F(TrackingCameraTest, NothingMovesWithoutAStateATargetOrWhileThePauseHolds) {
  target->transform().SetPosition({0.0f, 0.0f, 50.0f});
  tracking->Follow(target);
  Step(10);
  EXPECT_EQ(rig->transform().position(), glm::vec3(0.0f));  // no state chosen yet

  GameEventsHolder events;
  GameLogic logic;
  logic.Events = &events;
  events.IsPaused = true;
  GameLogic* previous = GameLogic::Instance;
  GameLogic::Instance = &logic;
  tracking->States().SetFocusState();
  Step(10);
  EXPECT_EQ(rig->transform().position(), glm::vec3(0.0f));
  events.IsPaused = false;
  Step(1);
  // The goal is z = 45 and the smoothing is at least 0.1, so one unpaused step covers about 4.5 or
  // more.
  EXPECT_GT(rig->transform().position().z, 1.0f);
  // The logic and events objects are locals, so the global pointer must be restored before they go
  // out of scope. The checks above are EXPECTs, which let the test run on to this line.
  GameLogic::Instance = previous;
}

TEST_F(TrackingCameraTest, SetTargetJumpsToTheBodyAndResetPositionUsesTheFocusOffset) {
  vl::GameObject& vehicle = scene().CreateGameObject("Vehicle");
  vehicle.transform().SetPosition({4.0f, 1.0f, 9.0f});
  auto& body = vehicle.AddComponent<vl::Rigidbody>();
  body.isKinematic = true;
  tracking->SetTarget(&body);
  // No step has run and no offset is added: setting the target moves the rig by itself.
  EXPECT_EQ(rig->transform().position(), glm::vec3(4.0f, 1.0f, 9.0f));
  EXPECT_TRUE(tracking->HasTarget());
  tracking->ResetPosition();
  EXPECT_EQ(rig->transform().position(), glm::vec3(0.0f, 5.0f, -5.0f));  // created at the origin
}

TEST_F(TrackingCameraTest, TrackingAllocatesNothingOnceWarm) {
  if (!vl::AllocationCountingAvailable()) GTEST_SKIP() << "built without allocation counting";
  tracking->Follow(target);
  tracking->States().SetFocusState();
  auto drive = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      // Keeps the target moving so that every measured step has a gap to close.
      target->transform().Translate({0.0f, 0.0f, 0.2f});
      Step();
    }
  };
  // Outlasts the 50-step transition, so the blend and any first-use allocations fall outside the
  // measured 200 steps.
  drive(100);
  const uint64_t before = vl::AllocationCount();
  drive(200);
  EXPECT_EQ(vl::AllocationCount() - before, 0u);
}

}  // namespace
}  // namespace game
