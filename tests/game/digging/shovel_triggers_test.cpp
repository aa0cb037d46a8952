// The shovel's three trigger volumes: what each does with what touches it, found by tag and through the
// component registry, and the teeth.
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/digging/balls_bridge.h"
#include "game/digging/destroyable_objects.h"
#include "game/digging/mesh_particles.h"
#include "game/digging/physics_switcher.h"
#include "game/digging/player_shovel.h"
#include "game/digging/player_shovel_triggers.h"
#include "game/digging/sand_dunes.h"
#include "game/digging/tooth.h"
#include "game/digging/vehicle/player.h"
#include "game/meta/chest_with_gold.h"
#include "game/meta/collection_item_piece.h"
#include "game/meta/gold.h"
#include "game/toolkit/animator.h"
#include "game/zones/zone_sand_cleaner_handler.h"
#include "game/zones/zone_sand_generator_handler.h"
#include "shovel_fixture.h"

namespace game::testing {
namespace {

// Checks the trigger handlers mostly by calling OnTriggerEnter and OnTriggerExit directly with a
// collider, so a failure points at the handler and not at overlap detection; one test moves a real
// piece and lets the physics raise the touches. MakeTouched builds the thing touched and Volume
// the component that handles it. MakeShovel comes first in the volume tests, because the handlers
// act on the shovel, or on the fixture's player that leads to it. The results are read from the
// touched components, the shovel's lists or the captured log.
class ShovelTriggersTest : public ShovelFixture {
 protected:
  // An object with a trigger box, the tag, and the components `add` puts on it (before its Awake).
  template <class Add>
  vl::Collider& MakeTouched(const char* tag, Add add) {
    scene().BeginConstruction();
    vl::GameObject& o = scene().CreateGameObject(tag);
    o.SetTag(tag);
    auto& box = o.AddComponent<vl::BoxCollider>();
    box.isTrigger = true;
    // Runs while construction is still open, so values set by the callback, such as a pick delay
    // of 0, are in place when the components wake.
    add(o);
    scene().EndConstruction();
    return box;
  }
  // The object gets no collider, so the physics raises nothing on it and the test decides each
  // enter and exit. Construction has ended on return, so the caller wires _player or _shovel after
  // the component woke and before the first touch.
  template <class T>
  T& Volume() {
    scene().BeginConstruction();
    vl::GameObject& o = scene().CreateGameObject("Volume");
    T& v = o.AddComponent<T>();
    scene().EndConstruction();
    return v;
  }
};

TEST_F(ShovelTriggersTest, TheSmallVolumeReachesEachPickupByItsTag) {
  LoadBox box = MakeLoadBox();
  MakeShovel(box);
  auto& small = Volume<PlayerShovelSmallTriggerCollisions>();
  small._player = player;

  // MakeTouched returns only the collider, so the callback hands the component out through this
  // pointer. It is set by the time MakeTouched returns.
  SandDunes* dune = nullptr;
  vl::Collider& duneCol = MakeTouched("SandDunes", [&](vl::GameObject& o) {
    dune = &o.AddComponent<SandDunes>();
    // The speed is authored on the inner part and expected on the dune: after the touch its
    // currentScaleDecreaseSpeed must read this 4.
    o.AddComponent<SandDunesInnerPart>().scaleDecreaseSpeed = 4.0f;
  });
  ChestWithGold* chest = nullptr;
  vl::Collider& chestCol =
      MakeTouched("GoldChest", [&](vl::GameObject& o) { chest = &o.AddComponent<ChestWithGold>(); });
  Gold* gold = nullptr;
  // Pickups whose pick delay is over, so that a touch takes them at once.
  vl::Collider& goldCol = MakeTouched("Gold", [&](vl::GameObject& o) {
    gold = &o.AddComponent<Gold>();
    gold->pickDelayTime = 0;
  });
  CollectionItemPiece* item = nullptr;
  vl::Collider& itemCol = MakeTouched("CollectionItemPiece", [&](vl::GameObject& o) {
    item = &o.AddComponent<CollectionItemPiece>();
    item->pickAvailableDelay = 0;
  });
  // The generator and the cleaner share the tag "EnvZone", so the tag alone does not tell them
  // apart; each must react through its own component.
  ZoneSandGeneratorHandler* generator = nullptr;
  vl::Collider& generatorCol = MakeTouched(
      "EnvZone", [&](vl::GameObject& o) { generator = &o.AddComponent<ZoneSandGeneratorHandler>(); });
  ZoneSandCleanerHandler* cleaner = nullptr;
  vl::Collider& cleanerCol =
      MakeTouched("EnvZone", [&](vl::GameObject& o) { cleaner = &o.AddComponent<ZoneSandCleanerHandler>(); });

  // No frame is stepped between the touches and the checks, so what is checked is the work of the
  // handler itself and not of a later update.
  for (vl::Collider* c : {&duneCol, &chestCol, &goldCol, &itemCol, &generatorCol, &cleanerCol})
    small.OnTriggerEnter(*c);
  EXPECT_TRUE(dune->isPlayerInside);
  EXPECT_FLOAT_EQ(dune->currentScaleDecreaseSpeed, 4.0f);
  EXPECT_EQ(chest->reachCount(), 1);
  EXPECT_TRUE(gold->isSendedToPlayer);
  EXPECT_TRUE(item->GetIsPicked());
  EXPECT_TRUE(generator->isPlayerInside);
  EXPECT_TRUE(cleaner->isPlayerInside);

  for (vl::Collider* c : {&duneCol, &chestCol, &goldCol, &itemCol, &generatorCol, &cleanerCol})
    small.OnTriggerExit(*c);
  EXPECT_FALSE(dune->isPlayerInside);
  EXPECT_FALSE(generator->isPlayerInside);
  EXPECT_FALSE(cleaner->isPlayerInside);
  EXPECT_EQ(chest->reachCount(), 1) << "leaving a chest does nothing";
}

TEST_F(ShovelTriggersTest, GoldWithoutItsComponentIsLoggedAndUnknownTagsAreIgnored) {
  LoadBox box = MakeLoadBox();
  PlayerShovel& shovel = MakeShovel(box);
  auto& small = Volume<PlayerShovelSmallTriggerCollisions>();
  small._player = player;
  vl::Collider& bare = MakeTouched("Gold", [](vl::GameObject&) {});
  vl::Collider& other = MakeTouched("Untagged", [](vl::GameObject&) {});
  // Capturing starts after the setup, so the count covers just the two touches: one message for
  // the tagged object without its component, none for the untagged one.
  vl::LogCapture log;
  small.OnTriggerEnter(bare);
  small.OnTriggerEnter(other);
  EXPECT_EQ(log.Count("missing gold component"), 1);
  EXPECT_EQ(shovel.ResourcesInsideCount(), 0);
}

TEST_F(ShovelTriggersTest, PiecesAreListedByTheMainAndSmallVolumesOnlyWithTheirTag) {
  LoadBox box = MakeLoadBox();
  PlayerShovel& shovel = MakeShovel(box);
  auto& main = Volume<PlayerShovelTriggerCollisions>();
  main._shovel = &shovel;
  auto& small = Volume<PlayerShovelSmallTriggerCollisions>();
  small._player = player;
  Step();
  MeshParticles& a = MakePiece();
  MeshParticles& b = MakePiece();
  main.OnTriggerEnter(*a.collider());
  small.OnTriggerEnter(*b.collider());
  // The second touch of a, now by the other volume, must not list it twice: main adds a, small
  // adds b, and the list stays {a, b} in order of first touch.
  small.OnTriggerEnter(*a.collider());
  EXPECT_EQ(shovel.meshParticlesInside, (std::vector<MeshParticles*>{&a, &b}));
  b.gameObject().SetTag("Untagged");
  main.OnTriggerExit(*b.collider());
  EXPECT_EQ(shovel.ResourcesInsideCount(), 2) << "without the tag the volume ignores it";
  b.gameObject().SetTag("MeshParticle");
  // Both volumes work on one list and keep no count of their own: a was entered through both, yet
  // the single exit from the main volume removes it.
  small.OnTriggerExit(*b.collider());
  main.OnTriggerExit(*a.collider());
  EXPECT_EQ(shovel.ResourcesInsideCount(), 0);
  EXPECT_TRUE(a.gameObject().activeSelf() && b.gameObject().activeSelf()) << "leaving a volume does not pool";
}

TEST_F(ShovelTriggersTest, APieceFallingIntoTheMainVolumeIsCaughtByThePhysics) {
  LoadBox box = MakeLoadBox();
  PlayerShovel& shovel = MakeShovel(box);
  scene().BeginConstruction();
  vl::GameObject& volume = scene().CreateGameObject("MainVolume", &shovel.transform());
  volume.transform().SetLocalPosition(glm::vec3(0.0f, 0.5f, 2.0f));
  auto& trigger = volume.AddComponent<vl::BoxCollider>();
  trigger.isTrigger = true;
  // In the shovel's space the box spans x -1 to 1, y 0 to 1 and z 1.5 to 2.5. The piece is placed
  // in world coordinates, so z 6 and 8 lie outside and (0.2, 0.5, 2) inside only while the shovel
  // stands near the origin.
  trigger.size = glm::vec3(2.0f, 1.0f, 1.0f);
  volume.AddComponent<PlayerShovelTriggerCollisions>()._shovel = &shovel;
  scene().EndConstruction();
  Step();
  MeshParticles& piece = MakePiece(glm::vec3(0.0f, 0.5f, 6.0f));
  // The physics first sees the piece outside, so that the move that follows is a real entry.
  Step();
  EXPECT_EQ(shovel.ResourcesInsideCount(), 0);
  piece.transform().SetPosition(glm::vec3(0.2f, 0.5f, 2.0f));
  Step(2);
  EXPECT_EQ(shovel.ResourcesInsideCount(), 1);
  piece.transform().SetPosition(glm::vec3(0.0f, 0.5f, 8.0f));
  Step(2);
  EXPECT_EQ(shovel.ResourcesInsideCount(), 0);
}

TEST_F(ShovelTriggersTest, ThePushVolumeShovesPiecesBreaksDecorationsAndMeetsBridges) {
  LoadBox box = MakeLoadBox();
  PlayerShovel& shovel = MakeShovel(box);
  auto& push = Volume<PlayerShovelPushTriggerCollisions>();
  push._shovel = &shovel;
  Step();

  MeshParticles& piece = MakePiece();
  PhysicsSwitcher& sw = *piece.physicsSwitcher;
  // Starts from the opposite of what the touch must produce, physics off and the countdown armed,
  // so both checks after the enter prove a change.
  sw.SetPhysicsEnabled(false);
  sw.SetAutodisableEnabled(true);
  push.OnTriggerEnter(*piece.collider());
  EXPECT_TRUE(sw.isPhysicsEnabled);
  EXPECT_FALSE(sw.isNeedAutodisable);
  // Part of the countdown is used up by hand; without this, a timer that was never reset could
  // pass the comparison with initTime.
  sw.autodisableTimer.currentTime = 0.1f;
  push.OnTriggerExit(*piece.collider());
  EXPECT_TRUE(sw.isNeedAutodisable);
  EXPECT_FLOAT_EQ(sw.autodisableTimer.currentTime, sw.autodisableTimer.initTime)
      << "re-armed with a fresh countdown";

  DestroyableWithParticles* breakable = nullptr;
  vl::Collider& breakCol = MakeTouched("DestroyableObject", [&](vl::GameObject& o) {
    breakable = &o.AddComponent<DestroyableWithParticles>();
    breakable->_spawnedEffect.path = "Templates/Unit.json";  // any template stands in for the effect here
  });
  DestroyableWithParticles* sturdy = nullptr;
  vl::Collider& sturdyCol = MakeTouched("DestroyableObject", [&](vl::GameObject& o) {
    sturdy = &o.AddComponent<DestroyableWithParticles>();
    sturdy->isNeedAutodestroyByCollision = false;
  });
  push.OnTriggerEnter(breakCol);
  push.OnTriggerEnter(sturdyCol);
  // Destruction is only requested at this point and no frame has run since, so the object can
  // still be asked.
  EXPECT_TRUE(breakable->gameObject().isDestroyRequested());
  EXPECT_FALSE(sturdy->gameObject().isDestroyRequested());

  scene().BeginConstruction();
  vl::GameObject& bridgeObject = scene().CreateGameObject("Bridge");
  auto& bridge = bridgeObject.AddComponent<BallsBridge>();
  vl::GameObject& entrance = scene().CreateGameObject("Entrance", &bridgeObject.transform());
  // The tag and the collider sit on the child while BallsBridge sits on its parent, so the handler
  // has to get from the entrance to the bridge above it.
  entrance.SetTag("BallsBridgeEntrance");
  auto& entranceCol = entrance.AddComponent<vl::BoxCollider>();
  scene().EndConstruction();
  push.OnTriggerEnter(entranceCol);
  // A repeated enter lists the bridge once, and one exit is enough to clear it; enters are not
  // counted.
  push.OnTriggerEnter(entranceCol);
  EXPECT_EQ(shovel.collidedBridges, std::vector<BallsBridge*>{&bridge});
  push.OnTriggerExit(entranceCol);
  EXPECT_TRUE(shovel.collidedBridges.empty());
}

TEST_F(ShovelTriggersTest, TeethTakeTheirSizeUnlessFixedAndTheirSpeedThroughTheAnimator) {
  scene().BeginConstruction();
  vl::GameObject& a = scene().CreateGameObject("ToothA");
  auto& animator = a.AddComponent<Animator>();
  auto& tooth = a.AddComponent<Tooth>();
  tooth._animator = &animator;
  vl::GameObject& b = scene().CreateGameObject("ToothB");
  auto& fixed = b.AddComponent<Tooth>();
  fixed._fixedSize = true;
  scene().EndConstruction();
  tooth.SetSize(1.4f);
  fixed.SetSize(1.4f);
  tooth.SetSpeed(2.5f);
  fixed.SetSpeed(2.5f);  // no animator: nothing to set
  EXPECT_EQ(a.transform().localScale(), glm::vec3(1.4f));
  EXPECT_EQ(b.transform().localScale(), glm::vec3(1.0f));
  // Reading by id and by name must give the same 2.5, which ties SpeedId to the animator parameter
  // "Speed".
  EXPECT_FLOAT_EQ(animator.GetFloat(Tooth::SpeedId), 2.5f);
  EXPECT_FLOAT_EQ(animator.GetFloat("Speed"), 2.5f);
}

}  // namespace
}  // namespace game::testing
