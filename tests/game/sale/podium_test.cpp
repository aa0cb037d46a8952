// The podium buildings: the animation that takes the vehicle onto the podium and gives control back, the
// upgrade building's open / close / block cycle, and the dye house's colours.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "../upgrades/upgrades_fixture.h"
#include "engine/core/alloc_counter.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/render/components/mesh_renderer.h"
#include "game/digging/vehicle/player_controller.h"
#include "game/ground/events/event_manager.h"
#include "game/sale/podium_buildings.h"
#include "game/upgrades/shop_view.h"
#include "game/zones/zone_saler.h"

namespace game::testing {
namespace {

// Builds a podium, an upgrade building and a dye house in a test scene, steps the engine, and
// reads the vehicle's state, the buildings' flags and the recorded bus events. A podium visit runs
// from Begin through a timed drive to the parked callback and then Complete, and the vehicle's
// isMovementDisabled holds for that whole span. ShopHandle wraps this cycle and adds a block that
// lasts until the vehicle leaves, while the dye house runs a timed painting of its own with a
// similar block. Fifty steps make one second, so a changed duration needs its step counts changed
// with it.
class Podium : public UpgradesFixture {
 protected:
  // A podium 6 m ahead of the vehicle, parking it turned to face +X; the drive takes `seconds`.
  PlayerPodiumAnimation& MakePodium(float seconds = 0.5f) {
    // The target is a child of the building, but its place and turn are set in world space, so the
    // expected end point stays (2, 0, 6) only while these setters are used.
    scene().BeginConstruction();
    vl::GameObject& building = scene().CreateGameObject("Building");
    vl::GameObject& target = scene().CreateGameObject("Target", &building.transform());
    target.transform().SetPosition(glm::vec3(2.0f, 0.0f, 6.0f));
    target.transform().SetRotation(glm::quat(glm::radians(glm::vec3(0.0f, 90.0f, 0.0f))));
    auto& animation = building.AddComponent<PlayerPodiumAnimation>();
    animation._targetPoint = &target;
    animation._animationParameters.duration = seconds;
    scene().EndConstruction();
    return animation;
  }
  static float Distance(const glm::vec3& a, const glm::vec3& b) { return glm::length(a - b); }
};

// At 50 steps a second the 0.5 s drive needs 25 steps: after 10 steps (0.2 s) it is still under
// way, and after 40 (0.8 s) it has ended.
TEST_F(Podium, TheAnimationParksTheVehicleAndGivesControlBackOnlyAtComplete) {
  PlayerController& vehicle = MakeVehicle(glm::vec3(0.0f, 0.0f, 0.0f));
  PlayerPodiumAnimation& animation = MakePodium(0.5f);
  RunStages();
  Step();
  int parked = 0;
  animation.Begin([&] { ++parked; });
  EXPECT_TRUE(vehicle.isMovementDisabled) << "the podium takes the stick at once";
  joystick.SetAxes(0.0f, 1.0f);  // the player pushes on: nothing moves the vehicle but the podium
  Step(10);
  EXPECT_EQ(parked, 0) << "still driving onto the podium";
  Step(30);
  EXPECT_EQ(parked, 1);
  EXPECT_LT(Distance(vehicle.transform().position(), glm::vec3(2.0f, 0.0f, 6.0f)), 0.01f);
  EXPECT_NEAR(glm::degrees(glm::eulerAngles(vehicle.transform().rotation())).y, 90.0f, 0.5f);
  // The comparison is exact because the state is saved at Begin, before the drive has moved the
  // vehicle off the origin.
  EXPECT_EQ(animation._lastState.position, glm::vec3(0.0f)) << "where it came from";
  Step(20);
  EXPECT_TRUE(vehicle.isMovementDisabled) << "parked until the building is done";
  EXPECT_LT(Distance(vehicle.transform().position(), glm::vec3(2.0f, 0.0f, 6.0f)), 0.01f);

  int handedBack = 0;
  animation.Complete([&] { ++handedBack; });
  EXPECT_EQ(handedBack, 1);
  EXPECT_FALSE(vehicle.isMovementDisabled);
  // The stick is still pushed from before the drive, so half a second with control restored is
  // enough to leave the podium by more than a metre.
  Step(25);
  EXPECT_GT(Distance(vehicle.transform().position(), glm::vec3(2.0f, 0.0f, 6.0f)), 1.0f) << "driving again";
  EXPECT_EQ(parked, 1);
}

// The callback has to arrive inside Begin, as no step follows it: a building that waits for the
// parked callback would otherwise wait forever when there is no vehicle.
TEST_F(Podium, WithoutAVehicleTheAnimationAnswersAtOnce) {
  PlayerPodiumAnimation& animation = MakePodium();
  int done = 0;
  animation.Begin([&] { ++done; });
  EXPECT_EQ(done, 1);
}

// The building sends the vehicle back from the parked callback itself: the second drive takes over the
// state of the first, and each callback runs once.
TEST_F(Podium, ADriveStartedWhenParkedTakesTheVehicleBack) {
  PlayerController& vehicle = MakeVehicle(glm::vec3(0.0f, 0.0f, 0.0f));
  PlayerPodiumAnimation& animation = MakePodium(0.2f);
  RunStages();
  Step();
  int parked = 0, back = 0;
  animation.Begin([&] {
    ++parked;
    animation.SetPlayerToPreviousPoint([&] { ++back; });
  });
  // These 0.8 s cover both 0.2 s drives, there and back. The return starts inside the first
  // drive's callback, so finishing the first must not clear or repeat what the second has just
  // set.
  Step(40);
  EXPECT_EQ(parked, 1);
  EXPECT_EQ(back, 1);
  EXPECT_LT(Distance(vehicle.transform().position(), glm::vec3(0.0f)), 0.01f) << "back where it began";
}

TEST_F(Podium, ASecondVisitAllocatesNothing) {
  // The zero expected below means something only in a build that really counts allocations.
  if (!vl::AllocationCountingAvailable()) GTEST_SKIP() << "built without allocation counting";
  MakeVehicle(glm::vec3(0.0f, 0.0f, 0.0f));
  PlayerPodiumAnimation& animation = MakePodium(0.2f);
  RunStages();
  Step();
  int parked = 0;
  animation.Begin([&parked] { ++parked; });  // the first visit warms the tweens' storage
  Step(20);
  // Ends the first visit, so that the next Begin starts a fresh one. An empty callback is allowed
  // here.
  animation.Complete({});
  Step(5);
  const uint64_t before = vl::ThreadAllocationCount();
  animation.Begin([&parked] { ++parked; });
  // Taken before any step, so the count covers the call to Begin alone and not the drive that
  // follows.
  const uint64_t begun = vl::ThreadAllocationCount() - before;
  Step(20);
  EXPECT_EQ(begun, 0u);
  EXPECT_EQ(parked, 2);
}

// ============================================== Upgrade building ==========================================

// What happens to the building, in order: "enter" / "exit" (the vehicle's collider), "open" / "close"
// (the calls), "step" (a second passes).
struct VisitCase {
  const char* name;
  std::vector<const char*> steps;
  // The OpenShop and CloseShop events expected on the bus, in order and with no extras.
  std::vector<std::string> bus;
  // Also the expected state of the vehicle: it is held exactly when the shop is active.
  bool activeAtEnd;
  // True once the shop has closed while the vehicle has not yet left the trigger.
  bool blockedAtEnd;
};

class UpgradeBuilding : public Podium, public ::testing::WithParamInterface<VisitCase> {};

// Calls the trigger handlers directly with the vehicle's own collider, so the result depends on
// the handle's state and not on physics contacts.
TEST_P(UpgradeBuilding, OpensOncePerVisitAndHandsTheVehicleBack) {
  const VisitCase& c = GetParam();
  PlayerController& vehicle = MakeVehicle();
  PlayerPodiumAnimation& animation = MakePodium(0.2f);
  scene().BeginConstruction();
  auto& handle = animation.gameObject().AddComponent<ShopHandle>();
  handle._animation = &animation;
  scene().EndConstruction();
  RecordBus({"OpenShop", "CloseShop"});
  vl::Collider* chassis = vehicle.gameObject().GetComponent<vl::Collider>();
  ASSERT_NE(chassis, nullptr);
  // The copy into a std::string makes == compare the text; on two const char* it would compare
  // addresses.
  for (const std::string step : c.steps) {
    if (step == "enter") handle.OnTriggerEnter(*chassis);
    if (step == "exit") handle.OnTriggerExit(*chassis);
    if (step == "open") handle.OpenShop();
    if (step == "close") handle.CloseShop();
    if (step == "step") Step(50);
  }
  EXPECT_EQ(busLog, c.bus);
  EXPECT_EQ(handle._isActive, c.activeAtEnd);
  EXPECT_EQ(handle._isBlocked, c.blockedAtEnd);
  EXPECT_EQ(vehicle.isMovementDisabled, c.activeAtEnd) << "parked exactly while the shop is open";
}

// The block is what the longer cases turn on. After "close", both "open" and "enter" are ignored
// and the bus stays at two events; only "exit" lifts the block, so the next "enter" adds a third.
// Repeated opens are dropped both during the drive and once the shop is open.
INSTANTIATE_TEST_SUITE_P(
    ShopHandle, UpgradeBuilding,
    ::testing::Values(
        VisitCase{"EnteringOpens", {"enter", "step"}, {"OpenShop"}, true, false},
        VisitCase{"OpeningTwiceOpensOnce", {"enter", "open", "step", "open"}, {"OpenShop"}, true, false},
        VisitCase{"ClosingBlocksUntilTheVehicleLeaves",
                  {"enter", "step", "close", "open", "enter"},
                  {"OpenShop", "CloseShop"},
                  false,
                  true},
        VisitCase{"LeavingAndComingBackOpensAgain",
                  {"enter", "step", "close", "exit", "enter", "step"},
                  {"OpenShop", "CloseShop", "OpenShop"},
                  true,
                  false},
        VisitCase{"ClosingWhatIsNotOpenDoesNothing", {"close"}, {}, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Podium, TheShopsCloseButtonHandsTheVehicleBackThroughTheBuilding) {
  PlayerController& vehicle = MakeVehicle();
  PlayerPodiumAnimation& animation = MakePodium(0.2f);
  scene().BeginConstruction();
  auto& handle = animation.gameObject().AddComponent<ShopHandle>();
  handle._animation = &animation;
  vl::GameObject& screen = scene().CreateGameObject("Shop");
  vl::GameObject& panel = scene().CreateGameObject("Panel", &screen.transform());
  // Hidden from the start, so the later IsActive check proves that opening the building brought
  // the screen up.
  panel.SetActive(false);
  auto& shop = screen.AddComponent<ShopView>();
  shop._root = &panel;
  scene().EndConstruction();
  RunStages();

  handle.OpenShop();
  Step(20);
  ASSERT_TRUE(shop.IsActive());
  ASSERT_TRUE(vehicle.isMovementDisabled);
  // No step follows, so the whole chain runs within this call: the button reaches the building,
  // the building frees the vehicle and sends CloseShop, and that event hides the panel.
  shop.Disable();
  EXPECT_FALSE(shop.IsActive()) << "the building closes the screen with CloseShop";
  EXPECT_FALSE(handle._isActive);
  // The vehicle still stands at the building, and without the block it could open the shop again
  // at once.
  EXPECT_TRUE(handle._isBlocked);
  EXPECT_FALSE(vehicle.isMovementDisabled);

  scene().Destroy(animation.gameObject());
  Step();
  // Stands in for the destroyed building, so the screen is open with nobody to answer its close
  // button.
  EventManager::Invoke("OpenShop");
  shop.Disable();
  EXPECT_FALSE(shop.IsActive()) << "with the building gone the button closes the screen itself";
}

// ============================================== Dye house =================================================

class DyeHouse : public Podium {
 protected:
  // No zoneSaler is set, and such a house works as if bought. Each call builds a new house and
  // points paint_ at that one, so checks on an earlier house's paint must come before the next
  // call. The closing step lets the handle settle on its first colour, which the tests read from
  // _lastMaterial.
  ColorizeHandle& MakeDyeHouse(std::vector<glm::vec4> paints) {
    scene().BeginConstruction();
    vl::GameObject& house = scene().CreateGameObject("DyeHouse");
    paint_ = &house.AddComponent<PlayerColorizing>();
    auto& handle = house.AddComponent<ColorizeHandle>();
    handle._availableMaterials = std::move(paints);
    handle._vehicle = paint_;
    handle._duration = 0.5f;
    scene().EndConstruction();
    Step();
    return handle;
  }
  PlayerColorizing* paint_ = nullptr;
};

TEST_F(DyeHouse, TwoColoursAlternateAndOneNeverChanges) {
  const glm::vec4 red(1, 0, 0, 1), blue(0, 0, 1, 1);
  ColorizeHandle& two = MakeDyeHouse({red, blue});
  std::vector<glm::vec4> offered{two._lastMaterial};
  // Each round paints the last colour in the list and then appends the next offer, so four visits
  // leave five entries. The 30 steps are 0.6 s, just past the 0.5 s painting. OnPlayerExited is
  // needed each time, because a finished painting leaves the house blocked.
  for (int visit = 0; visit < 4; ++visit) {
    two.StartColorizing();
    Step(30);
    EXPECT_EQ(paint_->CurrentMaterial(), offered.back()) << "painted in the colour on offer";
    two.OnPlayerExited();
    offered.push_back(two._lastMaterial);
  }
  for (size_t i = 1; i < offered.size(); ++i) EXPECT_NE(offered[i], offered[i - 1]) << "visit " << i;

  ColorizeHandle& one = MakeDyeHouse({red});
  EXPECT_EQ(one._lastMaterial, red);
  one.StartColorizing();
  Step(30);
  one.OnPlayerExited();
  EXPECT_EQ(one._lastMaterial, red);
}

TEST_F(DyeHouse, ItsZoneUnboughtItIgnoresTheVehicle) {
  RecordBus({"Player_Colorizing_Started", "Player_Colorizing_Ended"});
  ColorizeHandle& house = MakeDyeHouse({glm::vec4(1, 0, 0, 1), glm::vec4(0, 1, 0, 1)});
  scene().BeginConstruction();
  auto& zone = scene().CreateGameObject("DyeZone").AddComponent<ZoneSaler>();
  scene().EndConstruction();
  house.zoneSaler = &zone;
  Step();
  // The zone is not sold yet, so this call must leave no trace: no event and no active state, even
  // after the time a painting would take.
  house.StartColorizing();
  Step(30);
  EXPECT_FALSE(house._isActive);
  EXPECT_TRUE(busLog.empty());
  zone.isSaled = true;
  house.StartColorizing();
  // The second call comes while the first painting runs and is ignored, which is why the bus holds
  // one start and one end.
  house.StartColorizing();
  Step(30);
  EXPECT_EQ(busLog, (std::vector<std::string>{"Player_Colorizing_Started", "Player_Colorizing_Ended"}));
  EXPECT_TRUE(house._isBlocked);
}

// The last argument acts as a roll from 0 up to 1 over the colours left once the current one is
// taken out. With a current, b and c remain: 0.0 gives index 1, and 0.99 * 2 = 1.98 gives the
// second of them, index 2. With b current, 0.6 * 2 = 1.2 gives the second of a and c, again index
// 2. The result is an index into the full list, or -1 when no other colour exists.
TEST(ColorizeHandlePick, NeverOffersTheCurrentColour) {
  const glm::vec4 a(1, 0, 0, 1), b(0, 1, 0, 1), c(0, 0, 1, 1);
  EXPECT_EQ(ColorizeHandle::PickOther({a, b, c}, a, 0.0f), 1);
  EXPECT_EQ(ColorizeHandle::PickOther({a, b, c}, a, 0.99f), 2);
  EXPECT_EQ(ColorizeHandle::PickOther({a, b, c}, b, 0.6f), 2);
  EXPECT_EQ(ColorizeHandle::PickOther({a}, a, 0.5f), -1);
  EXPECT_EQ(ColorizeHandle::PickOther({}, a, 0.5f), -1);
}

}  // namespace
}  // namespace game::testing
