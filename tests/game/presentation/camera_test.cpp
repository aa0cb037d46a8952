// The camera rig: follow, zoom, scripted flights, the fly-to queue, rig rotation, level load, show target.
// A rig is built in code the way the game scene's rig template builds it and stepped at 0.02 s per frame.
#include "engine/render/components/camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/template_cache.h"
#include "engine/core/alloc_counter.h"
#include "engine/core/game_object.h"
#include "engine/tween/tween_system.h"
#include "game/digging/vehicle/player.h"
#include "game/digging/vehicle/player_controller.h"
#include "game/digging/vehicle/player_input.h"
#include "game/digging/vehicle/player_logic.h"
#include "game/flow/level_manager.h"
#include "game/ground/events/event_manager.h"
#include "game/presentation/camera/camera_holder.h"
#include "game/presentation/camera/camera_manager.h"
#include "game/presentation/camera/camera_tween_animator.h"
#include "game/presentation/camera/camera_zoom.h"
#include "game/presentation/camera/follow_target.h"
#include "game/presentation/camera/player_focus_camera_extension.h"
#include "game/presentation/camera/show_target_action.h"
#include "support/engine_fixture.h"

namespace game {
namespace {

// At 0.02 s per frame a scripted move of this length takes 50 frames. The frame counts in the
// flight tests build on that number.
constexpr float kFlight = 1.0f;                       // seconds per scripted move in these rigs
const glm::vec3 kDefaultOffset(0.0f, -10.59f, 9.2f);  // FollowTarget's
const glm::vec3 kZoomOutOffset(0.0f, -15.0f, 14.0f);  // CameraZoom's

float Distance(const glm::vec3& a, const glm::vec3& b) { return glm::length(a - b); }

// Angles compared on the circle, in degrees.
float AngleGap(float a, float b) {
  // The remainder folds whole turns away and the next line takes the shorter way round. For 350
  // and 10 the remainder is 340, so the gap is 20; for 270 and -90 it is 0, which lets a yaw read
  // back as 270 match -90.
  float d = std::fmod(std::fabs(a - b), 360.0f);
  return d > 180.0f ? 360.0f - d : d;
}

// Builds one complete rig around a vehicle at the origin before each test. The parts nest as rig,
// rotator, camera: the follow and the flights move the rig, while the manager's turns act on the
// rotator, so both can run at once without touching the same transform.
class CameraRigTest : public vl::testing::EngineFixture {
 protected:
  CameraRigTest() { BuildRig(/*animatorBeforeManager=*/true); }
  // The level-loaded entries are static and outlive the scene of a single test. Without this
  // reset, an entry added by one test would still be in the list for the next.
  ~CameraRigTest() override { LevelManager::ResetStatics(); }

  // Adds the parts in a fixed order except for the animator, whose place before or after the
  // manager is the caller's choice. The destruction test needs both orders. Each call overwrites
  // the pointers below, so a test may destroy the rig and call this again.
  void BuildRig(bool animatorBeforeManager) {
    vehicle = &scene().CreateGameObject("Vehicle");
    rig = &scene().CreateGameObject("CameraRig");
    rotator = &scene().CreateGameObject("Rotator", &rig->transform());
    cameraObject = &scene().CreateGameObject("Camera", &rotator->transform());
    camera = &cameraObject->AddComponent<vl::Camera>();
    cameraObject->AddComponent<CameraHolder>();
    follow = &rig->AddComponent<FollowTarget>();
    // All three axes follow in most tests, so the rig can be compared with one full spot in space.
    // Tests of a narrower follow set their own type.
    follow->moveType = MoveType::ZXY;
    if (animatorBeforeManager) AddAnimator();
    manager = &rig->AddComponent<CameraManager>();
    if (!animatorBeforeManager) AddAnimator();
    zoom = &rig->AddComponent<CameraZoom>();
    manager->SetTarget(vehicle);
  }

  // Sets linear easing and a fixed duration, so that arrival frames can be worked out by hand.
  void AddAnimator() {
    animator = &rig->AddComponent<CameraTweenAnimator>();
    animator->_animationParameters.duration = kFlight;
    animator->_animationParameters.ease = vl::Ease::Linear;
  }

  glm::vec3 RigPosition() const { return rig->transform().position(); }
  // The offset is subtracted, not added: its negative y lifts the rig and its positive z puts it
  // behind. A vehicle at (5, 0, 20) with the default offset (0, -10.59, 9.2) gives (5, 10.59,
  // 10.8).
  glm::vec3 FollowSpot() const { return vehicle->transform().position() - follow->GetOffset(); }
  // Starts a test with no gap to close, so that any later movement of the rig comes from what the
  // test asks for and not from the first glide.
  void SettleOnVehicle() { rig->transform().SetPosition(FollowSpot()); }

  // Steps until `done` holds, at most `limit` frames; returns the frames stepped, or -1.
  template <class Pred>
  int StepUntil(Pred done, int limit = 2000) {
    // The frame is stepped before the condition is tested, so success returns at least 1 even if
    // the condition held on entry. Callers can therefore check for a result above 0, which only
    // the -1 of a timeout fails.
    for (int i = 1; i <= limit; ++i) {
      Step();
      if (done()) return i;
    }
    return -1;
  }

  // Plain pointers to objects the scene owns. After the rig is destroyed they must not be followed
  // until BuildRig has set them again.
  vl::GameObject* vehicle = nullptr;
  vl::GameObject* rig = nullptr;
  vl::GameObject* rotator = nullptr;
  vl::GameObject* cameraObject = nullptr;
  vl::Camera* camera = nullptr;
  FollowTarget* follow = nullptr;
  CameraTweenAnimator* animator = nullptr;
  CameraManager* manager = nullptr;
  CameraZoom* zoom = nullptr;
};

// ---- Follow ---------------------------------------------------------------------------------------------

TEST_F(CameraRigTest, FollowGlidesToTheSpotAboveAndBehindWithoutOvershooting) {
  vehicle->transform().SetPosition({5.0f, 0.0f, 20.0f});
  const glm::vec3 spot(5.0f, 10.59f, 20.0f - 9.2f);
  EXPECT_LT(Distance(FollowSpot(), spot), 1e-4f);
  float gap = Distance(RigPosition(), spot);
  for (int frame = 0; frame < 1000; ++frame) {
    Step();
    const float now = Distance(RigPosition(), spot);
    // The margin of 1e-5 allows for float rounding once the rig has all but arrived and the gap
    // hardly changes from frame to frame.
    ASSERT_LE(now, gap + 1e-5f) << "frame " << frame;  // a critically damped glide never swings back
    gap = now;
  }
  EXPECT_LT(gap, 0.01f);
  // Smooth, not rigid: the first second covers only part of a new gap (smooth time 10 x 0.2 = 2 s).
  vehicle->transform().SetPosition({5.0f, 0.0f, 40.0f});
  Step(50);
  // Measured from the ideal spot, not from where the rig really stopped, which is less than 0.01
  // away. Of the new gap of 20 units, between 2 and 18 must be covered after 50 frames.
  const float travelled = RigPosition().z - spot.z;
  EXPECT_GT(travelled, 2.0f);
  EXPECT_LT(travelled, 18.0f);
}

// Runs one rig through every listed move type and checks each axis on its own: a followed axis
// must reach the spot, the others must keep their start value.
TEST_F(CameraRigTest, MoveTypeChoosesWhichAxesFollow) {
  struct Case {
    MoveType type;
    bool x, y, z;  // the axes that follow
  };
  const Case cases[] = {
      {MoveType::OnlyZ, false, false, true}, {MoveType::ZX, true, false, true},
      {MoveType::ZY, false, true, true},     {MoveType::ZXY, true, true, true},
      {MoveType::XY, true, true, false},     {MoveType::OnlyX, true, false, false},
      {MoveType::OnlyY, false, true, false},
  };
  // Differs from the spot (10, 30.59, 20.8) on every axis, so an axis that should have stayed
  // cannot pass by having moved, nor the other way round.
  const glm::vec3 start(1.0f, 2.0f, 3.0f);
  vehicle->transform().SetPosition({10.0f, 20.0f, 30.0f});
  const glm::vec3 spot = FollowSpot();
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    follow->moveType = c.type;
    // The rig is reused, and the glide speed left from the previous case would otherwise carry
    // over into this one.
    follow->_velocity2 = glm::vec3(0.0f);
    rig->transform().SetPosition(start);
    // Thirty seconds, so that a glide with a smooth time of 2 s has settled to within 0.01.
    Step(1500);
    const glm::vec3 p = RigPosition();
    EXPECT_NEAR(p.x, c.x ? spot.x : start.x, 0.01f);
    EXPECT_NEAR(p.y, c.y ? spot.y : start.y, 0.01f);
    EXPECT_NEAR(p.z, c.z ? spot.z : start.z, 0.01f);
  }
}

// Everything set before SetParametersATStart is the state to come back to; everything changed
// after it, the rig's own movement included, must be undone by ClearParameters.
TEST_F(CameraRigTest, ClearParametersPutsTheRigBackAsItWasCreated) {
  camera->fieldOfView = 50.0f;
  rotator->transform().SetLocalEulerAngles({30.0f, 0.0f, 0.0f});
  cameraObject->transform().SetLocalPosition({0.0f, 1.0f, -2.0f});
  follow->inCamera = camera;
  follow->SetParametersATStart();
  camera->fieldOfView = 80.0f;
  rotator->transform().SetLocalEulerAngles({60.0f, 20.0f, 0.0f});
  cameraObject->transform().SetLocalPosition({0.0f, 4.0f, 4.0f});
  follow->SetOffset(kZoomOutOffset);
  // The rig has to leave its place and gather speed first, or the checks on position and velocity
  // below would hold without any reset.
  Step(30);
  follow->ClearParameters();
  EXPECT_FLOAT_EQ(camera->fieldOfView, 50.0f);
  EXPECT_LT(Distance(rig->transform().position(), glm::vec3(0.0f)), 1e-5f);
  EXPECT_NEAR(rotator->transform().localEulerAngles().x, 30.0f, 1e-3f);
  EXPECT_LT(Distance(cameraObject->transform().localPosition(), {0.0f, 1.0f, -2.0f}), 1e-5f);
  EXPECT_EQ(follow->GetOffset(), kDefaultOffset);
  EXPECT_EQ(follow->_velocity2, glm::vec3(0.0f));
}

TEST_F(CameraRigTest, LookAtTurnsTheFirstChildTowardsTheTargetKeepingItsPitch) {
  vl::GameObject& marker = scene().CreateGameObject("Marker");
  marker.transform().SetPosition({-30.0f, 0.0f, 0.0f});
  rotator->transform().SetLocalEulerAngles({35.0f, 0.0f, 0.0f});
  // With no follow target the rig stays at the origin, so the direction to the marker is exactly
  // -X and the expected yaw is a fixed -90 degrees.
  follow->SetTarget(nullptr);
  follow->lookAt = true;
  follow->LookAtTarget = &marker;
  Step(100);
  const glm::vec3 euler = rotator->transform().eulerAngles();
  EXPECT_LT(AngleGap(euler.y, -90.0f), 0.5f);  // facing -X, where the marker is
  EXPECT_NEAR(euler.x, 35.0f, 0.5f);
}

// Counts allocations over many frames after a warm-up, in two phases: following with look-at, then
// a flight. What the first frames and the start of a flight allocate is left out of the count on
// purpose.
TEST_F(CameraRigTest, FollowingLookingAndFlyingAllocateNothingOnceWarm) {
  if (!vl::AllocationCountingAvailable()) GTEST_SKIP() << "built without allocation counting";
  vl::GameObject& marker = scene().CreateGameObject("Marker");
  marker.transform().SetPosition({10.0f, 0.0f, 10.0f});
  follow->lookAt = true;
  follow->LookAtTarget = &marker;
  auto drive = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      vehicle->transform().Translate({0.05f, 0.0f, 0.1f});
      Step();
    }
  };
  // Gives buffers that grow on first use the time to reach their full size before the count is
  // read.
  drive(100);
  uint64_t before = vl::AllocationCount();
  drive(200);
  EXPECT_EQ(vl::AllocationCount() - before, 0u) << "following";

  animator->SendCameraToPos({0.0f, 40.0f, 0.0f}, true, [] {});
  // Read again after the request, because queueing a flight and storing its callback may allocate;
  // only the frames flown are held to zero.
  before = vl::AllocationCount();
  // Thirty frames keep the camera inside its 50-frame flight, so the landing and its callback are
  // not part of the measurement.
  drive(30);
  EXPECT_EQ(vl::AllocationCount() - before, 0u) << "flying";
}

// ---- Zoom -----------------------------------------------------------------------------------------------

TEST_F(CameraRigTest, ZoomEventsSwitchTheFollowOffsetAndTheDistance) {
  SettleOnVehicle();
  // The settled distance is the length of the offset: about 14.03 for the default one and 20.52
  // for the zoomed-out one. That difference of about 6.5 is why a margin of 5 is used below.
  const float near = Distance(RigPosition(), vehicle->transform().position());
  EventManager::Invoke("ZoomOut");
  EXPECT_EQ(follow->GetOffset(), kZoomOutOffset);
  Step(1000);
  const float far = Distance(RigPosition(), vehicle->transform().position());
  EXPECT_NEAR(far, glm::length(kZoomOutOffset), 0.02f);
  EXPECT_GT(far, near + 5.0f);

  EventManager::Invoke("ZoomIn");
  EXPECT_EQ(follow->GetOffset(), kDefaultOffset);
  EventManager::Invoke("ZoomOut");
  // Goes back one change of offset. ZoomIn was sent before the last ZoomOut, so the offset
  // restored here is the one ZoomIn had set.
  follow->ReturnPrevChangedOffset();
  EXPECT_EQ(follow->GetOffset(), kDefaultOffset);  // back to the zoom-in offset
}

// Checks that disabling drops the subscriptions and that enabling again adds them a single time.
// ReturnPrevChangedOffset serves as the probe for a double subscription.
TEST_F(CameraRigTest, ZoomListensOnlyWhileEnabledAndOnceAfterReenabling) {
  zoom->SetEnabled(false);
  EventManager::Invoke("ZoomOut");
  EXPECT_EQ(follow->GetOffset(), kDefaultOffset);
  zoom->SetEnabled(true);
  EventManager::Invoke("ZoomOut");
  EXPECT_EQ(follow->GetOffset(), kZoomOutOffset);
  // Heard twice, the event would have remembered the zoom-out offset as the one before it.
  follow->ReturnPrevChangedOffset();
  EXPECT_EQ(follow->GetOffset(), kDefaultOffset);
}

TEST_F(CameraRigTest, ZoomEventNamesComeFromTheData) {
  vl::GameObject& other = scene().CreateGameObject("OtherRig");
  // The names must be in place before the component starts to listen, so the object is kept
  // inactive while they are set and is switched on afterwards.
  other.SetActive(false);
  auto& otherFollow = other.AddComponent<FollowTarget>();
  auto& otherZoom = other.AddComponent<CameraZoom>();
  otherZoom.zoomInEventName = EventKey("Camera_Near");
  otherZoom.zoomOutEventName = EventKey("Camera_Far");
  otherZoom._zoomOutOffset = {0.0f, -30.0f, 30.0f};
  other.SetActive(true);
  EventManager::Invoke("Camera_Far");
  EXPECT_EQ(otherFollow.GetOffset(), glm::vec3(0.0f, -30.0f, 30.0f));
  EXPECT_EQ(follow->GetOffset(), kDefaultOffset);  // the main rig listens to its own names only
  EventManager::Invoke("Camera_Near");
  EXPECT_EQ(otherFollow.GetOffset(), kDefaultOffset);
  // The default name must not reach the second rig, whose names were replaced, while the main rig
  // still answers to it.
  EventManager::Invoke("ZoomOut");
  EXPECT_EQ(otherFollow.GetOffset(), kDefaultOffset);
  EXPECT_EQ(follow->GetOffset(), kZoomOutOffset);
}

// ---- Scripted flights -----------------------------------------------------------------------------------

TEST_F(CameraRigTest, AFlightLandsOnItsPointCallsBackOnceAndResetStateHandsTheCameraBack) {
  SettleOnVehicle();
  const glm::vec3 home = RigPosition();
  // A yaw that is neither zero nor the later 70 degrees, so the check at the end can tell restored
  // angles from cleared or untouched ones.
  rig->transform().SetEulerAngles({0.0f, 25.0f, 0.0f});
  const glm::vec3 point(20.0f, 15.0f, 5.0f);
  int arrived = 0;
  glm::vec3 atArrival(0.0f);
  animator->SendCameraToPos(point, /*disableFollow=*/true, [&] {
    ++arrived;
    // The position is taken inside the callback, because the rig must already be on the point when
    // the requester is told, not a frame later.
    atArrival = RigPosition();
  });
  EXPECT_FALSE(follow->enabled());
  EXPECT_TRUE(animator->IsMoving());
  const int frames = StepUntil([&] { return arrived > 0; });
  EXPECT_NEAR(frames, 50, 1);  // one second of flight
  EXPECT_LT(Distance(atArrival, point), 1e-3f);
  rig->transform().SetEulerAngles({0.0f, 70.0f, 0.0f});  // turned while away, as a museum view would be
  Step(100);
  EXPECT_EQ(arrived, 1);
  EXPECT_LT(Distance(RigPosition(), point), 1e-3f);  // stays there: the follow is off

  animator->ResetState();
  EXPECT_TRUE(follow->enabled());
  Step(1000);
  EXPECT_LT(Distance(RigPosition(), home), 0.01f);
  EXPECT_LT(AngleGap(rig->transform().eulerAngles().y, 25.0f), 0.01f);  // the angles from before the flight
  EXPECT_EQ(arrived, 1);
}

// Sends four requests, a, b, a reset and c, of which the last three arrive while a is flying. The
// follow's on or off state shows where in the sequence the reset ran.
TEST_F(CameraRigTest, RequestsDuringAFlightAreQueuedInOrderAndEachIsAnsweredOnce) {
  SettleOnVehicle();
  const glm::vec3 a(20.0f, 12.0f, 0.0f), b(-20.0f, 12.0f, 0.0f), c(0.0f, 12.0f, 30.0f);
  std::vector<std::string> order;
  std::vector<glm::vec3> where;
  // The returned callback keeps its own copy of the name, since the parameter is gone once this
  // helper returns. The two lists are taken by reference and must outlive the flights.
  auto note = [&](const char* name) {
    return [&, name] {
      order.push_back(name);
      where.push_back(RigPosition());
    };
  };
  animator->SendCameraToPos(a, true, note("a"));
  Step(10);
  animator->SendCameraToPos(b, true, note("b"));  // the flaw mended: this one used to be dropped unanswered
  animator->ResetState();                         // nor can the camera be handed back mid-flight
  animator->MoveTo(c, note("c"));
  // The flight in progress is not counted: the three are b, the reset and c.
  EXPECT_EQ(animator->PendingCount(), 3);
  Step(10);
  EXPECT_FALSE(follow->enabled());
  EXPECT_TRUE(order.empty());

  // A limit of 2000 frames is far more than one flight needs, so a result of -1 means that the
  // request was left hanging.
  ASSERT_GT(StepUntil([&] { return order.size() == 1; }), 0);
  EXPECT_FALSE(follow->enabled());  // b flies next, still without the follow
  ASSERT_GT(StepUntil([&] { return order.size() == 2; }), 0);
  // The reset ran between b and c; c moves the root with the follow left on.
  EXPECT_TRUE(follow->enabled());
  follow->SetEnabled(false);  // so that c's landing point can be read
  ASSERT_GT(StepUntil([&] { return order.size() == 3; }), 0);
  // Four more seconds, in which a second answer to one of the requests would lengthen the list
  // compared below.
  Step(200);
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_LT(Distance(where[0], a), 1e-3f);
  EXPECT_LT(Distance(where[1], b), 1e-3f);
  EXPECT_LT(Distance(where[2], c), 1e-3f);
  EXPECT_EQ(animator->PendingCount(), 0);
}

// The last argument of a request names the object it is made for. Once that object is gone, a
// waiting flight is dropped and a running one finishes, and in both cases the callback stays
// silent, since it may refer to the destroyed object.
TEST_F(CameraRigTest, AFlightWhoseRequesterIsGoneIsNotFlownNorAnswered) {
  vl::GameObject& museum = scene().CreateGameObject("Museum");
  vl::GameObject& zone = scene().CreateGameObject("Zone");
  const glm::vec3 first(10.0f, 10.0f, 0.0f), museumPoint(50.0f, 10.0f, 50.0f), zonePoint(-10.0f, 10.0f, 0.0f);
  int firstDone = 0, museumDone = 0, zoneDone = 0;
  // Made for the zone. It starts at once, as nothing else is flying.
  animator->SendCameraToPos(
      first, true, [&] { ++firstDone; }, &zone);
  // Made for the museum, and has to wait behind the first flight.
  animator->SendCameraToPos(
      museumPoint, true, [&] { ++museumDone; }, &museum);
  scene().Destroy(museum);  // its level goes while it waits
  scene().Destroy(zone);    // and the zone while the camera flies for it
  // Tracks the nearest approach. The first point is about 64 units from the museum point and the
  // origin about 71, so coming within 30 is only possible by really flying there.
  float closest = 1e9f;
  for (int i = 0; i < 200; ++i) {
    Step();
    closest = std::min(closest, Distance(RigPosition(), museumPoint));
  }
  EXPECT_EQ(firstDone, 0);
  EXPECT_EQ(museumDone, 0);
  EXPECT_LT(Distance(RigPosition(), first), 1e-3f);  // the running flight still lands
  EXPECT_GT(closest, 30.0f);                         // the museum is never visited
  EXPECT_FALSE(animator->IsMoving());
  // A dropped request must not block the queue, so a new one without an owner has to be flown and
  // answered as usual.
  animator->SendCameraToPos(zonePoint, true, [&] { ++zoneDone; });
  Step(60);
  EXPECT_EQ(zoneDone, 1);
}

// The look-at only tilts the rig: whatever the point's sideways direction, the yaw ends at zero
// and the pitch takes the point's elevation. Several points to the side are tried to pin that
// down.
TEST_F(CameraRigTest, LookAtEndsWithYawZeroAndTheElevationOfThePoint) {
  struct Case {
    glm::vec3 point;
  };
  const Case cases[] = {
      {{0.0f, -10.0f, 10.0f}}, {{15.0f, -5.0f, 8.0f}}, {{-40.0f, -20.0f, 3.0f}}, {{0.0f, 5.0f, 20.0f}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.point.x);
    rig->transform().SetPosition(glm::vec3(0.0f));
    rig->transform().SetEulerAngles({10.0f, 40.0f, 0.0f});
    // The follow would pull the rig away from the origin, and the expected elevations below are
    // measured from there.
    follow->SetEnabled(false);
    int done = 0;
    animator->LookAt(c.point, [&] { ++done; });
    Step(60);
    EXPECT_EQ(done, 1);
    const glm::vec3 forward = rig->transform().forward();
    EXPECT_LT(AngleGap(rig->transform().eulerAngles().y, 0.0f), 0.01f);
    EXPECT_NEAR(forward.x, 0.0f, 1e-4f);
    // For a unit vector y is the sine of the elevation. The point (0, -10, 10) gives about -0.707.
    // A sideways part lowers the figure through the length: (15, -5, 8) gives about -0.282.
    EXPECT_NEAR(forward.y, glm::normalize(c.point).y, 1e-4f);  // the same elevation as the point
  }
}

// The point to look at is level with the rig's start but below its destination. Aimed from the
// start, forward.y would be 0; from the destination the direction is (30, -20, 20), which gives
// about -0.485.
TEST_F(CameraRigTest, SendAndLookAtAimsFromTheDestination) {
  const glm::vec3 point(0.0f, 20.0f, 0.0f), look(30.0f, 0.0f, 20.0f);
  int arrived = 0;
  animator->SendCameraToPosAndLookAtTarget(point, look, true, [&] { ++arrived; });
  Step(60);
  EXPECT_EQ(arrived, 1);
  EXPECT_LT(Distance(RigPosition(), point), 1e-3f);
  EXPECT_NEAR(rig->transform().forward().y, glm::normalize(look - point).y, 1e-4f);
  EXPECT_LT(AngleGap(rig->transform().eulerAngles().y, 0.0f), 0.01f);
}

// ---- The fly-to queue -----------------------------------------------------------------------------------

TEST_F(CameraRigTest, QueuedVisitsRunInOrderAndOnlyTheLastHandsTheCameraBack) {
  SettleOnVehicle();
  const glm::vec3 home = RigPosition();
  const glm::vec3 points[] = {{20.0f, 10.0f, 0.0f}, {-20.0f, 10.0f, 0.0f}, {0.0f, 10.0f, 30.0f}};
  std::vector<int> order, arrivalFrame;
  std::vector<glm::vec3> where;
  // Declared outside the loop that steps, because the callbacks read it by reference to note the
  // frame they ran in.
  int frame = 0;
  for (int i = 0; i < 3; ++i)
    manager->cameraReplaceQueue.AddReplaceQueue(points[i], 1.0f, [&, i] {
      // The index is captured by value; the loop variable no longer exists when the visit arrives.
      order.push_back(i);
      arrivalFrame.push_back(frame);
      where.push_back(RigPosition());
    });
  int handedBackAt = -1, handBacks = 0;
  // Read after queueing, so that a follow already switched off by the first visit is not taken for
  // a change.
  bool wasEnabled = follow->enabled();
  for (frame = 1; frame <= 600; ++frame) {
    Step();
    // Only the step from off to on counts as handing back. A camera handed back between two visits
    // would raise the count above one.
    if (follow->enabled() && !wasEnabled) {
      ++handBacks;
      handedBackAt = frame;
    }
    wasEnabled = follow->enabled();
    // Frame 1 is left out to give the queue one frame to start its first flight. From then on the
    // follow must stay off until the third arrival.
    if (frame > 1 && order.size() < 3) {
      ASSERT_FALSE(follow->enabled()) << "frame " << frame;
    }
  }
  ASSERT_EQ(order, (std::vector<int>{0, 1, 2}));
  for (int i = 0; i < 3; ++i) EXPECT_LT(Distance(where[i], points[i]), 1e-3f) << i;
  // Each visit waits its second after arriving before the next flight (one second) starts.
  EXPECT_GE(arrivalFrame[1] - arrivalFrame[0], 100);
  EXPECT_GE(arrivalFrame[2] - arrivalFrame[1], 100);
  EXPECT_EQ(handBacks, 1);
  // The last visit also holds its second, 50 frames, before the camera is released. The bounds
  // leave room for a frame or two of bookkeeping.
  EXPECT_GE(handedBackAt - arrivalFrame[2], 49);
  EXPECT_LE(handedBackAt - arrivalFrame[2], 52);
  EXPECT_TRUE(manager->cameraReplaceQueue.IsEmpty());
  Step(1000);
  EXPECT_LT(Distance(RigPosition(), home), 0.01f);  // back over the vehicle
}

// The visit queue and direct requests share one animator, so a visit may find it busy. It must
// then wait instead of being lost, or its callback would not run and the queue would not empty.
TEST_F(CameraRigTest, AVisitQueuedWhileAnotherFlightRunsWaitsForIt) {
  // The museum flies first; a zone unlocking meanwhile must still get its visit and its answer.
  const glm::vec3 museum(40.0f, 30.0f, 40.0f), zonePoint(-15.0f, 9.0f, -6.5f);
  int museumArrived = 0, zoneArrived = 0;
  glm::vec3 atZone(0.0f);
  animator->SendCameraToPos(museum, true, [&] { ++museumArrived; });
  Step(5);
  manager->cameraReplaceQueue.AddReplaceQueue(zonePoint, 1.0f, [&] {
    ++zoneArrived;
    atZone = RigPosition();
  });
  // Enough for the remaining 45 frames of the museum flight, 50 for the visit's own flight and 50
  // for its hold, 145 in all.
  Step(300);
  EXPECT_EQ(museumArrived, 1);
  EXPECT_EQ(zoneArrived, 1);
  EXPECT_LT(Distance(atZone, zonePoint), 1e-3f);
  EXPECT_TRUE(manager->cameraReplaceQueue.IsEmpty());
  EXPECT_TRUE(follow->enabled());
}

// The last visit normally hands the camera back, so skipping it must not skip the hand-back as
// well. The zone is destroyed at two moments: while the first visit still flies, and when its own
// visit is the only one left.
TEST_F(CameraRigTest, AVisitWhoseZoneIsGoneBeforeItsTurnIsSkippedAndTheCameraStillComesBack) {
  struct Case {
    const char* when;
    bool afterFirstCompleted;  // else while the first visit flies
  };
  for (const Case& c : {Case{"while the first flies", false}, Case{"after the first completed", true}}) {
    SCOPED_TRACE(c.when);
    // A new zone for each case, since the previous round destroyed its own.
    vl::GameObject& zone = scene().CreateGameObject("Zone");
    const glm::vec3 first(20.0f, 10.0f, 0.0f), gone(-50.0f, 10.0f, 0.0f);
    int firstArrived = 0, goneArrived = 0;
    manager->cameraReplaceQueue.AddReplaceQueue(first, 0.5f, [&] { ++firstArrived; });
    manager->cameraReplaceQueue.AddReplaceQueue(
        gone, 0.5f, [&] { ++goneArrived; }, &zone);
    // A count of one means the first visit has left the queue and only the zone's visit remains.
    if (c.afterFirstCompleted)
      ASSERT_GT(StepUntil([&] { return manager->cameraReplaceQueue.Count() == 1; }), 0);
    else
      Step(5);
    EXPECT_FALSE(follow->enabled());
    scene().Destroy(zone);
    float closest = 1e9f;
    for (int i = 0; i < 300; ++i) {
      Step();
      closest = std::min(closest, Distance(RigPosition(), gone));
    }
    EXPECT_EQ(firstArrived, 1);
    EXPECT_EQ(goneArrived, 0);
    // The resting spot above the vehicle is about 51 units from the dropped point, and the first
    // visit's point is 70 away. Forty therefore lies below all regular positions but is crossed by
    // a flight to the zone.
    EXPECT_GT(closest, 40.0f);
    EXPECT_TRUE(manager->cameraReplaceQueue.IsEmpty());
    EXPECT_TRUE(follow->enabled());
  }
}

// ---- Rig rotation ---------------------------------------------------------------------------------------

TEST_F(CameraRigTest, RotationsAskedForDuringATurnRunAfterItAndEachCallsBackOnce) {
  manager->initRotationEuler = glm::vec3(0.0f);
  std::vector<int> done;
  std::vector<int> doneFrame;
  int frame = 0;
  // A negative duration selects the manager's own rotateDuration instead of a length given by the
  // caller.
  manager->RotateToEuler({84.5f, 0.0f, 0.0f}, -1.0f, [&] {
    done.push_back(1);
    doneFrame.push_back(frame);
  });
  manager->RotateToEuler({0.0f, 45.0f, 0.0f}, 0.5f, [&] {
    done.push_back(2);
    doneFrame.push_back(frame);
  });
  // The first turn started at once and is not counted as waiting.
  EXPECT_EQ(manager->WaitingRotationCount(), 1);
  for (frame = 1; frame <= 100; ++frame) Step();
  ASSERT_EQ(done, (std::vector<int>{1, 2}));
  EXPECT_NEAR(doneFrame[0], 15, 1);  // rotateDuration 0.3 s
  // The second turn starts when the first ends: 0.5 s is 25 frames.
  EXPECT_NEAR(doneFrame[1] - doneFrame[0], 25, 1);
  EXPECT_LT(AngleGap(rotator->transform().localEulerAngles().y, 45.0f), 0.01f);

  manager->ReturnInitRotation(false, -1.0f);
  Step(20);
  EXPECT_LT(glm::length(rotator->transform().localEulerAngles()), 0.01f);
}

// An immediate return cuts off the running turn as well as the waiting one. Both callbacks must
// run within the call itself, which is why they are checked before any further frame.
TEST_F(CameraRigTest, AnImmediateReturnEndsEveryTurnAndAnswersThem) {
  manager->initRotationEuler = {10.0f, 0.0f, 0.0f};
  int first = 0, second = 0;
  manager->RotateToEuler({80.0f, 0.0f, 0.0f}, 1.0f, [&] { ++first; });
  manager->RotateToEuler({0.0f, 90.0f, 0.0f}, 1.0f, [&] { ++second; });
  Step(10);
  manager->ReturnInitRotation(true);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  EXPECT_NEAR(rotator->transform().localEulerAngles().x, 10.0f, 1e-3f);
  // Two seconds more, longer than either turn, to show that no leftover tween moves the rotator
  // and that neither callback runs again.
  Step(100);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  EXPECT_NEAR(rotator->transform().localEulerAngles().x, 10.0f, 1e-3f);
  EXPECT_FALSE(manager->IsRotating());
}

// ---- Destruction mid-move -------------------------------------------------------------------------------

TEST_F(CameraRigTest, DestroyingTheRigMidMoveAnswersEveryRequestOnce) {
  // OnDestroy runs in component order: both orders of the two components are tried.
  for (bool animatorFirst : {true, false}) {
    SCOPED_TRACE(animatorFirst ? "animator before manager" : "manager before animator");
    // Takes down the rig built by the constructor, or by the end of the previous round, so that
    // the order of components under test is the one chosen here.
    scene().Destroy(*rig);
    scene().Destroy(*vehicle);
    // Lets the destruction take effect before a new manager is added, as CameraManager::Instance
    // can refer to only one of them.
    Step();
    BuildRig(animatorFirst);
    int visitA = 0, visitB = 0, flight = 0, late = 0, turn = 0, waitingTurn = 0;
    manager->cameraReplaceQueue.AddReplaceQueue({10.0f, 10.0f, 0.0f}, 1.0f, [&] { ++visitA; });
    manager->cameraReplaceQueue.AddReplaceQueue({-10.0f, 10.0f, 0.0f}, 1.0f, [&] { ++visitB; });
    Step(5);  // visit A is flying
    // Copied so that the callback keeps hold of the animator being destroyed, even if the
    // fixture's pointer is set to a new one.
    CameraTweenAnimator* rigAnimator = animator;
    animator->SendCameraToPos({0.0f, 30.0f, 0.0f}, true, [&, rigAnimator] {
      ++flight;
      // Asked for while the rig goes: answered at once.
      rigAnimator->SendCameraToPos({0.0f, 0.0f, 0.0f}, true, [&] { ++late; });
    });
    manager->RotateToEuler({50.0f, 0.0f, 0.0f}, 1.0f, [&] { ++turn; });
    manager->RotateToEuler({0.0f, 50.0f, 0.0f}, 1.0f, [&] { ++waitingTurn; });
    // Only ten frames into a 50-frame flight and five into a 50-frame turn, so nothing can have
    // been answered in the normal way yet.
    Step(5);
    EXPECT_EQ(visitA + visitB + flight + turn + waitingTurn, 0);
    scene().Destroy(*rig);
    Step();
    EXPECT_EQ(CameraManager::Instance, nullptr);
    // Runs past the time all the moves would have taken, so that a tween or timer surviving the
    // rig would show up as a second answer.
    Step(300);
    EXPECT_EQ(visitA, 1);
    EXPECT_EQ(visitB, 1);
    EXPECT_EQ(flight, 1);
    EXPECT_EQ(late, 1);
    EXPECT_EQ(turn, 1);
    EXPECT_EQ(waitingTurn, 1);
    BuildRig(true);  // for the next round to take down
  }
}

// A running move depends on its tween to report the end. When the tween is killed from elsewhere,
// the kill itself must count as the end: the requester is answered and the next request in line
// starts.
TEST_F(CameraRigTest, TweensKilledFromOutsideStillEndTheirRequests) {
  // A look-at on the rotator, or any code clearing the rig's tweens, must not leave a request hanging.
  const glm::vec3 second(-10.0f, 20.0f, 5.0f);
  int flight = 0, next = 0, turn = 0, waitingTurn = 0;
  animator->SendCameraToPos({10.0f, 20.0f, 0.0f}, true, [&] { ++flight; });
  animator->SendCameraToPos(second, true, [&] { ++next; });
  manager->RotateToEuler({60.0f, 0.0f, 0.0f}, 1.0f, [&] { ++turn; });
  manager->RotateToEuler({30.0f, 0.0f, 0.0f}, 0.2f, [&] { ++waitingTurn; });
  Step(10);
  vl::TweenSystem::Of(scene()).KillAll(rig->transform());
  vl::TweenSystem::Of(scene()).KillAll(rotator->transform());
  // No frame is stepped since the kill, so the answers must come from within KillAll.
  EXPECT_EQ(flight, 1);
  EXPECT_EQ(turn, 1);
  // Covers the 50 frames of the second flight and the 10 of the waiting turn, which run side by
  // side.
  Step(80);
  EXPECT_EQ(next, 1);
  EXPECT_EQ(waitingTurn, 1);
  EXPECT_LT(Distance(RigPosition(), second), 1e-3f);
  EXPECT_NEAR(rotator->transform().localEulerAngles().x, 30.0f, 1e-3f);
  EXPECT_EQ(flight + turn, 2);
}

// ---- Level load -----------------------------------------------------------------------------------------

class CameraLevelTest : public CameraRigTest {
 protected:
  // Runs after the base constructor, so the vehicle and the rig already exist. The controller sits
  // on a child of the vehicle, which lets a test tell whether the camera follows the controller's
  // object or the vehicle itself.
  CameraLevelTest() {
    level = &scene().CreateGameObject("Level");
    body = &scene().CreateGameObject("Body", &vehicle->transform());
    player = &vehicle->AddComponent<Player>();
    controller = &body->AddComponent<PlayerController>();
    player->Controller = controller;
    logic = &level->AddComponent<PlayerLogic>();
    logic->_player = player;
  }
  // Stands in for a real level load by running the registered actions in order. Empty entries are
  // skipped, since calling an empty function would throw.
  static void LoadLevel() {
    for (auto& action : LevelManager::LevelLoaded)
      if (action) action();
  }

  vl::GameObject* level = nullptr;
  vl::GameObject* body = nullptr;
  Player* player = nullptr;
  PlayerController* controller = nullptr;
  PlayerLogic* logic = nullptr;
};

TEST_F(CameraLevelTest, LevelLoadFollowsTheVehicleControllerAndRecordsTheRotator) {
  // Cleared first, so that the target found later must have been set by the level load.
  manager->SetTarget(nullptr);
  // Compared as a difference, so that entries other code may have added do not matter.
  const size_t before = LevelManager::LevelLoaded.size();
  manager->AwakeAsync();
  manager->AwakeAsync();  // the stages run again at every level build
  EXPECT_EQ(LevelManager::LevelLoaded.size(), before + 1);
  rotator->transform().SetLocalEulerAngles({40.0f, 0.0f, 0.0f});
  LoadLevel();
  EXPECT_EQ(manager->GetTarget(), body);
  EXPECT_NEAR(manager->initRotationEuler.x, 40.0f, 1e-3f);

  body->transform().SetPosition({0.0f, 0.0f, 50.0f});
  Step(1500);
  EXPECT_LT(Distance(RigPosition(), body->transform().position() - kDefaultOffset), 0.01f);

  // Without a controller there is no controller object to follow, and the vehicle's own object
  // must be taken.
  player->Controller = nullptr;  // a vehicle without a controller: its own object
  LoadLevel();
  EXPECT_EQ(manager->GetTarget(), vehicle);
}

// A museum view switches the follow off and tilts the rotator. If the level restarts in that
// state, the load has to end the view itself, because the code that would normally leave it no
// longer runs.
TEST_F(CameraLevelTest, ALevelLoadedDuringAnUnfinishedShowGivesTheCameraBack) {
  manager->AwakeAsync();
  LoadLevel();
  SettleOnVehicle();
  const glm::vec3 init = rotator->transform().localEulerAngles();
  int arrived = 0;
  // The museum view: fly, turn, and then the level restarts before it is left.
  animator->SendCameraToPos({60.0f, 40.0f, 60.0f}, true, [&] {
    ++arrived;
    manager->RotateToEuler({84.5f, 0.0f, 0.0f});
  });
  // The flight takes 50 frames and the turn about 15 more, so the rotator stands at its full tilt
  // when the level loads.
  Step(80);
  ASSERT_EQ(arrived, 1);
  EXPECT_FALSE(follow->enabled());
  LoadLevel();
  EXPECT_TRUE(follow->enabled());
  EXPECT_LT(Distance(rotator->transform().localEulerAngles(), init), 1e-3f);
  // The load also records the rotator's angles as the new initial ones. It has to restore them
  // before recording, or the 84.5 degrees of the view would become the resting angle.
  EXPECT_LT(Distance(manager->initRotationEuler, init), 1e-3f);
  Step(1500);
  EXPECT_LT(Distance(RigPosition(), body->transform().position() - kDefaultOffset), 0.01f);
}

// The static list can hold an entry whose manager is already gone, because destroying the rig does
// not go through ResetStatics. The test passes if running the list returns normally.
TEST_F(CameraLevelTest, TheLevelLoadedEntryOfADestroyedManagerDoesNothing) {
  manager->AwakeAsync();
  scene().Destroy(*rig);
  Step();
  EXPECT_EQ(CameraManager::Instance, nullptr);
  LoadLevel();  // must not reach the destroyed manager
  SUCCEED();
}

// The game's rig follows on Z and X only, so a flight's height would stay after it: the museum view (flown
// low) left the vehicle out of the picture for the rest of the level, and a new level could leave it at the
// screen's edge. Handing back and loading a level glide every axis home, smoothly.
TEST_F(CameraLevelTest, AZxFollowComesBackToItsHeightAfterAFlightAndAfterALevelLoad) {
  follow->moveType = MoveType::ZX;
  manager->AwakeAsync();
  LoadLevel();
  SettleOnVehicle();
  // Worked out anew on each call, because the body is moved twice below. With the body at the
  // origin it is (0, 10.59, -9.2).
  const auto home = [&] { return body->transform().position() - kDefaultOffset; };
  int arrived = 0;
  // Flies down to a height of 0.5, far from the resting 10.59, so that a follow on Z and X alone
  // could not bring the rig home.
  animator->SendCameraToPos({30.0f, 0.5f, 10.0f}, true, [&] { ++arrived; });
  ASSERT_GT(StepUntil([&] { return arrived > 0; }), 0);
  animator->ResetState();
  float gap = Distance(RigPosition(), home());
  Step(10);
  EXPECT_LT(Distance(RigPosition(), home()), gap) << "on its way back";
  EXPECT_GT(Distance(RigPosition(), home()), 1.0f) << "gliding, not jumping";
  Step(1000);
  EXPECT_LT(Distance(RigPosition(), home()), 0.01f);
  EXPECT_FALSE(follow->IsSettling());

  // Once home, the height stays the rig's own again (ZX): a vehicle driving up a ramp is not followed up.
  body->transform().SetPosition({4.0f, 3.0f, 8.0f});
  Step(1000);
  // The body now stands 3 higher, so a rig following on Y would be at 13.59.
  EXPECT_NEAR(RigPosition().y, 10.59f, 0.01f);
  EXPECT_NEAR(RigPosition().z, 8.0f - 9.2f, 0.01f);

  // A new level with its vehicle elsewhere and the rig at another height.
  rig->transform().SetPosition({-40.0f, 2.0f, 70.0f});
  body->transform().SetPosition({10.0f, 0.0f, -5.0f});
  LoadLevel();
  Step(1000);
  // The rig was put at height 2 before the load, so this holds only if the load starts another
  // glide on all axes, not just X and Z.
  EXPECT_LT(Distance(RigPosition(), home()), 0.01f);
}

// ---- Vehicle focus --------------------------------------------------------------------------------------

TEST_F(CameraLevelTest, VehicleFocusSwapsBetweenItsPointsAndLeavesOtherTargetsAlone) {
  vl::GameObject& idle = scene().CreateGameObject("IdlePoint", &vehicle->transform());
  vl::GameObject& ahead = scene().CreateGameObject("AheadPoint", &vehicle->transform());
  auto& focus = vehicle->AddComponent<PlayerFocusCameraExtension>();
  focus._idleTarget = &idle;
  focus._moveTarget = &ahead;
  focus._controller = controller;
  focus.AwakeAsync();
  focus.StartAsync();
  // The focus extension is expected to swap only if the current target belongs to this vehicle, so
  // the camera must start on the controller's object.
  manager->SetTarget(body);
  controller->isStand = true;
  Step();
  EXPECT_EQ(manager->GetTarget(), &idle);
  controller->isStand = false;
  Step();
  EXPECT_EQ(manager->GetTarget(), &ahead);

  vl::GameObject& shown = scene().CreateGameObject("Shown");
  manager->SetTarget(&shown);
  // Standing would call for a swap to the idle point. The target must stay as it is, because
  // something else has taken the camera over.
  controller->isStand = true;
  Step(3);
  EXPECT_EQ(manager->GetTarget(), &shown);
}

// ---- Show target ----------------------------------------------------------------------------------------

class ShowTargetTest : public CameraLevelTest {
 protected:
  // The body is the target before any show, so it is what the camera must return to. The four bus
  // events are recorded in the order they arrive, which lets the tests compare whole sequences.
  ShowTargetTest() {
    input = &level->AddComponent<PlayerInput>();
    shown = &scene().CreateGameObject("Shown");
    shown->transform().SetPosition({30.0f, 0.0f, 30.0f});
    vl::GameObject& holder = scene().CreateGameObject("ShowCommand");
    action = &holder.AddComponent<ShowTargetAction>();
    action->_target = shown;
    manager->SetTarget(body);
    for (const char* name :
         {"Camera_Transition_Started", "Camera_Transition_Completed", "DisableInput", "EnableInput"})
      EventManager::Add(name, Callback<void()>([this, name] { bus.push_back(name); })).AddTo(listening);
  }

  PlayerInput* input = nullptr;
  vl::GameObject* shown = nullptr;
  ShowTargetAction* action = nullptr;
  std::vector<std::string> bus;
  // Declared after the list the callbacks write to. Members are destroyed in reverse order, so the
  // subscriptions go first.
  EventDisposal listening;
};

TEST_F(ShowTargetTest, ShowsTheTargetForItsDurationThenReturnsAndRestoresTheSmoothingLater) {
  action->Execute();
  EXPECT_EQ(manager->GetTarget(), shown);
  EXPECT_FLOAT_EQ(follow->smoothSpeed, 0.05f);
  EXPECT_TRUE(controller->isMovementDisabled);
  EXPECT_EQ(bus, (std::vector<std::string>{"DisableInput", "Camera_Transition_Started"}));

  // 149 frames are 2.98 s, the last frame surely inside the three-second show; two more make 3.02
  // s. The pair pins down the end without relying on the exact frame.
  Step(149);
  EXPECT_EQ(manager->GetTarget(), shown);
  Step(2);  // three seconds
  EXPECT_EQ(manager->GetTarget(), body);
  EXPECT_FALSE(controller->isMovementDisabled);
  EXPECT_EQ(bus, (std::vector<std::string>{"DisableInput", "Camera_Transition_Started", "EnableInput",
                                           "Camera_Transition_Completed"}));
  EXPECT_FLOAT_EQ(follow->smoothSpeed, 0.05f);  // the glide home keeps the quick smoothing for a second
  Step(51);
  EXPECT_FLOAT_EQ(follow->smoothSpeed, 0.2f);
}

// A second start in the middle of a show would save the quick 0.05 as the smoothing to restore,
// and the camera would keep it for good. Ignoring the call also keeps the bus events in single
// pairs.
TEST_F(ShowTargetTest, ExecuteDuringAShowIsIgnoredAndTheOriginalSmoothingComesBack) {
  action->Execute();
  Step(10);
  action->Execute();
  Step(300);
  EXPECT_FLOAT_EQ(follow->smoothSpeed, 0.2f);
  int started = 0, completed = 0;
  for (const std::string& e : bus) {
    // The comparison yields 0 or 1, so each sum counts the matching events.
    started += e == "Camera_Transition_Started";
    completed += e == "Camera_Transition_Completed";
  }
  EXPECT_EQ(started, 1);
  EXPECT_EQ(completed, 1);
}

// Disabling must finish at once whatever is still open. During the show that is everything; during
// the glide home only the smoothing is left, and the closing events must not be sent again.
TEST_F(ShowTargetTest, DisablingTheCommandMidShowEndsTheShowAtOnce) {
  struct Case {
    const char* what;
    int framesBefore;  // frames after Execute before the command is disabled
  };
  // The show lasts 150 frames and the glide about 50 more, so frame 20 lies in the first and frame
  // 160 in the second.
  for (const Case& c : {Case{"during the show", 20}, Case{"during the glide home", 160}}) {
    SCOPED_TRACE(c.what);
    bus.clear();
    // The previous round left the command disabled.
    action->SetEnabled(true);
    action->Execute();
    Step(c.framesBefore);
    action->SetEnabled(false);
    EXPECT_EQ(manager->GetTarget(), body);
    EXPECT_FALSE(controller->isMovementDisabled);
    EXPECT_FLOAT_EQ(follow->smoothSpeed, 0.2f);
    // Longer than a whole show with its glide, so a timer that survived the disabling would add
    // events to the list.
    Step(300);
    EXPECT_EQ(bus, (std::vector<std::string>{"DisableInput", "Camera_Transition_Started", "EnableInput",
                                             "Camera_Transition_Completed"}));
  }
}

// ---- The rig template
// ---------------------------------------------------------------------------------------

class CameraRigTemplateTest : public vl::testing::EngineFixture {
 protected:
  CameraRigTemplateTest() {
    const char* fixtures = std::getenv("VL_FIXTURES");
    vl::AssetDatabase::Global().SetRoot(std::filesystem::path(fixtures ? fixtures : "tests/fixtures") /
                                        "camera");
    // The cache is global, so a template loaded earlier from another root could otherwise be
    // handed out in place of this one.
    vl::TemplateCache::Global().Clear();
  }
  ~CameraRigTemplateTest() override {
    // The scenes go first, so whatever the rig's components do on destruction happens before the
    // cache is cleared and the level statics are reset.
    engine.scenes().UnloadAll();
    vl::TemplateCache::Global().Clear();
    LevelManager::ResetStatics();
  }
};

// Checks the rig as loaded from data instead of built in code: first that the parts find each
// other, then that the whole follows and zooms with the settings the template carries.
TEST_F(CameraRigTemplateTest, TheRigTemplateWiresItsPartsAndFollowsFromAboveAndBehind) {
  vl::GameObject* rig = vl::Instantiate(vl::TemplateRef{"Templates/CameraRig.json"}, scene());
  ASSERT_NE(rig, nullptr);
  CameraManager* manager = CameraManager::Instance;
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(&manager->gameObject(), rig);
  ASSERT_NE(manager->Follow(), nullptr);
  ASSERT_NE(manager->Animator(), nullptr);
  ASSERT_NE(manager->holder.Get(), nullptr);
  vl::Camera* lens = manager->holder->MainCamera();
  ASSERT_NE(lens, nullptr);
  EXPECT_EQ(vl::Camera::Main(scene()), lens);
  EXPECT_FLOAT_EQ(manager->Follow()->startFoV, 55.0f);
  // The manager is expected to find its rotator as the rig's first child, so the order of children
  // in the template matters.
  EXPECT_EQ(manager->Rotator(), &rig->transform().GetChild(0)->gameObject().transform());

  vl::GameObject& vehicle = scene().CreateGameObject("Vehicle");
  vehicle.transform().SetPosition({12.0f, 0.0f, 30.0f});
  manager->SetTarget(&vehicle);
  Step(300);
  const glm::vec3 lensPosition = lens->transform().position();
  EXPECT_NEAR(lensPosition.x, 12.0f, 0.01f);
  EXPECT_NEAR(lensPosition.y, 10.59f, 0.01f);
  EXPECT_NEAR(lensPosition.z, 30.0f - 9.2f, 0.01f);
  // The lens looks down at the vehicle, from behind.
  const glm::vec3 toVehicle = glm::normalize(vehicle.transform().position() - lensPosition);
  // A dot product of 0.99 between unit vectors allows about 8 degrees between the view direction
  // and the line to the vehicle.
  EXPECT_GT(glm::dot(lens->transform().forward(), toVehicle), 0.99f);

  EventManager::Invoke("ZoomOut");
  Step(300);
  // The zoomed-out offset has z = 14, which puts the rig at z = 16 behind the vehicle at 30.
  EXPECT_NEAR(rig->transform().position().z, 30.0f - 14.0f, 0.01f);
}

}  // namespace
}  // namespace game
