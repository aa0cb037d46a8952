// Sand pieces and stored units: their colours, the piece-to-unit conversion, flights to a moving target,
// the physics switch and the shovel settling, the spawn jump, the pools and the live list, the component
// registry and the removal volume.
#include <gtest/gtest.h>

#include <vector>

#include "digging_fixture.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/pool_service.h"
#include "engine/input/recording_haptics.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/components/mesh_renderer.h"
#include "game/digging/inner_cell.h"
#include "game/digging/mesh_particle_dummy.h"
#include "game/digging/mesh_particles.h"
#include "game/digging/mesh_particles_rb_affector.h"
#include "game/digging/move_to_transform.h"
#include "game/digging/physics_switcher.h"
#include "game/digging/plane_transforms_grid_generator.h"
#include "game/digging/resource_manager.h"
#include "game/digging/resource_pools.h"
#include "game/digging/resource_volumes.h"
#include "game/digging/resources_options.h"
#include "game/digging/simple_mesh_renderer_view.h"
#include "game/ground/vibration_manager.h"
#include "game/toolkit/component_registry.h"

namespace game::testing {
namespace {

// Pure white stands for "not coloured": a row with it shows kWhiteSandReplacement instead, while
// kBlue is used as it is.
constexpr glm::vec4 kWhite{1.0f};
constexpr glm::vec4 kBlue{0.2f, 0.4f, 0.9f, 1.0f};

// A scene with the resource table and both pools over the shipped templates (prewarmed small).
class ResourcesTest : public DiggingFixture {
 protected:
  ResourcesTest() {
    // The live list is static and outlives a test, so it is emptied before this scene's pools
    // exist.
    ResourceManager::Clear();
    scene().BeginConstruction();
    vl::GameObject& tuning = scene().CreateGameObject("Tuning");
    options = &tuning.AddComponent<ResourcesOptions>();
    // Only two types get a row. The tests rely on that: CYAN_3 has none and takes the fallback.
    // The third value of a row is its coinsCount.
    options->resourcesInfos = {{ResourceType::YELLOW, 0.2f, 1, kWhite},
                               {ResourceType::BLUE, 15.0f, 3, kBlue}};
    vl::GameObject& pools = scene().CreateGameObject("Pools");
    // Waiting objects are parked below this object; the pools put returned ones back under it.
    vl::GameObject& waiting = scene().CreateGameObject("Waiting", &pools.transform());
    pieces = &pools.AddComponent<MeshParticlesPool>();
    pieces->_template.path = "Templates/Resources/MeshParticles.json";
    // A small number on purpose: four spawns empty the pool, and the fifth has to create a new
    // piece.
    pieces->_prewarmCount = 4;
    pieces->_parent = &waiting;
    units = &pools.AddComponent<MeshParticleDummyPool>();
    units->_template.path = "Templates/Resources/MeshParticleDummy.json";
    units->_prewarmCount = 4;
    units->_parent = &waiting;
    {
      vl::LogCapture quiet;  // the two-row table is reported as incomplete; that is not under test here
      scene().EndConstruction();
      Step();  // the pools prewarm before the first frame
    }
  }
  // Runs before the base destructor unloads the scene, so the pieces go back to a pool that still
  // exists.
  ~ResourcesTest() override { ResourceManager::Clear(); }

  ResourcesOptions* options = nullptr;
  MeshParticlesPool* pieces = nullptr;
  MeshParticleDummyPool* units = nullptr;
};

TEST_F(ResourcesTest, PoolsArePrewarmedFromTheirTemplatesAndReuseWhatComesBack) {
  EXPECT_EQ(pieces->waitingCount(), 4);
  EXPECT_EQ(units->waitingCount(), 4);
  // Counted after the prewarm, so any object created by the spawns below would show up as a
  // difference.
  const size_t objects = scene().objectCount();
  std::vector<MeshParticles*> taken;
  for (int i = 0; i < 4; ++i) {
    taken.push_back(ResourceManager::Spawn(ResourceType::BLUE, glm::vec3(i, 1, 0)));
    ASSERT_NE(taken.back(), nullptr) << "the shipped piece template loads";
  }
  EXPECT_EQ(scene().objectCount(), objects) << "four spawns from four waiting pieces create nothing";
  EXPECT_EQ(pieces->InPlay().size(), 4u);
  // The live list keeps the pieces in the order they were spawned.
  EXPECT_EQ(ResourceManager::Get(), taken);
  // Running out is not an error: the pool grows by one, and that piece stays in the pool
  // afterwards, which is why 5 wait at the end instead of 4.
  EXPECT_NE(ResourceManager::Spawn(ResourceType::BLUE, glm::vec3(0)), nullptr) << "an empty pool makes more";
  EXPECT_GT(scene().objectCount(), objects);
  // Clear returns the pieces to their pool as well as emptying the list, so nothing stays in play
  // without an owner.
  ResourceManager::Clear();
  EXPECT_TRUE(ResourceManager::Get().empty());
  EXPECT_TRUE(pieces->InPlay().empty());
  EXPECT_EQ(pieces->waitingCount(), 5);
  // A returned piece is inactive and back under the waiting object, whatever its parent was during
  // play.
  for (MeshParticles* p : taken) {
    EXPECT_FALSE(p->gameObject().activeSelf());
    EXPECT_EQ(p->transform().parent(), &pieces->_parent->transform());
  }
}

TEST_F(ResourcesTest, PieceAndUnitColoursFollowTheRows) {
  // pieceShows is checked on the piece before the conversion and unitShows on the unit after it,
  // so a colour lost on the way is told apart from one that was wrong from the start.
  struct ColourCase {
    const char* what;
    ResourceType type;
    glm::vec4 given;  // passed to Spawn; all zero: the row's colour
    bool zeroTargetBeforeConvert;
    glm::vec4 pieceShows, unitShows;
  };
  const glm::vec4 rendered{0.5f, 0.25f, 0.75f, 1.0f};
  const ColourCase cases[] = {
      {"pure white shows yellow, and so does its unit", ResourceType::YELLOW, glm::vec4(0), false,
       kWhiteSandReplacement, kWhiteSandReplacement},
      {"a row colour is kept", ResourceType::BLUE, glm::vec4(0), false, kBlue, kBlue},
      {"a given colour wins over the row", ResourceType::BLUE, glm::vec4(0.1f, 0.2f, 0.3f, 1), false,
       glm::vec4(0.1f, 0.2f, 0.3f, 1), glm::vec4(0.1f, 0.2f, 0.3f, 1)},
      {"no colour ever given: the unit takes what the piece shows", ResourceType::BLUE, glm::vec4(0), true,
       rendered, rendered},
  };
  for (const ColourCase& c : cases) {
    SCOPED_TRACE(c.what);
    // All zero marks "no colour given" in the table, and the overload without a colour is called,
    // so the row decides.
    MeshParticles* piece = c.given == glm::vec4(0)
                               ? ResourceManager::Spawn(c.type, glm::vec3(0, 1, 0))
                               : ResourceManager::Spawn(c.type, glm::vec3(0, 1, 0), c.given);
    ASSERT_NE(piece, nullptr);
    // Wipes the target colour and gives the renderer another one. An all-zero target counts as
    // unset, so the conversion has to fall back to what is rendered.
    if (c.zeroTargetBeforeConvert) {
      piece->targetColor = glm::vec4(0);
      piece->meshRenderer->color = rendered;
    }
    EXPECT_EQ(piece->meshRenderer->color, c.pieceShows);
    // The conversion makes a unit at the piece's position with its type and colour. It takes the
    // piece off the live list but does not return it to the pool; that is left to the caller.
    MeshParticleDummy* unit = piece->ConvertToDummy();
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->targetColor, c.unitShows);
    EXPECT_EQ(unit->_view->GetColor(), c.unitShows);
    EXPECT_EQ(unit->Type(), c.type);
    EXPECT_EQ(unit->transform().position(), piece->transform().position());
    EXPECT_TRUE(std::find(ResourceManager::Get().begin(), ResourceManager::Get().end(), piece) ==
                ResourceManager::Get().end())
        << "a converted piece leaves the live list";
    // Returns both, so the next case draws from the pools again instead of making them grow.
    pieces->Return(*piece);
    units->Return(*unit);
  }
}

TEST_F(ResourcesTest, AReusedUnitTakesThePieceTypeWhateverItWasBefore) {
  // Puts a unit that was YELLOW back into the pool, so a conversion that kept old state could show
  // it here.
  MeshParticleDummy* old = units->GetObject();
  old->SetupByType(ResourceType::YELLOW);
  units->Return(*old);
  MeshParticles* piece = ResourceManager::Spawn(ResourceType::BLUE, glm::vec3(0));
  MeshParticleDummy* unit = piece->ConvertToDummy();
  EXPECT_EQ(unit->Type(), ResourceType::BLUE);
  // The colour must follow the new type too, not just the type field.
  EXPECT_EQ(unit->targetColor, kBlue);
}

TEST_F(ResourcesTest, ATypeWithoutARowIsReportedOnceAndShowsYellow) {
  vl::LogCapture log;
  MeshParticles* a = ResourceManager::Spawn(ResourceType::CYAN_3, glm::vec3(0));
  MeshParticles* b = ResourceManager::Spawn(ResourceType::CYAN_3, glm::vec3(0));
  // Two spawns of the same type give one message: a missing row is reported the first time and
  // then kept quiet, so the log is not flooded by each piece.
  EXPECT_EQ(log.Count("ResourceManager: ResourcesOptions 'Tuning' has no row for resource type CYAN_3 (25)"),
            1);
  // The fallback changes the colour alone; the piece keeps the type it was asked for, as the next
  // check shows.
  EXPECT_EQ(a->targetColor, kWhiteSandReplacement);
  EXPECT_EQ(b->resType, ResourceType::CYAN_3);
  // The lookup gives null for a type without a row, so callers have to check it before reading a
  // field.
  EXPECT_EQ(options->GetResourceInfoByType(ResourceType::CYAN_3), nullptr);
  EXPECT_EQ(options->GetResourceInfoByType(ResourceType::BLUE)->coinsCount, 3);
}

TEST_F(ResourcesTest, TheRegistryFindsPiecesAndUnitsFromTheirObjects) {
  MeshParticles* piece = ResourceManager::Spawn(ResourceType::BLUE, glm::vec3(0));
  MeshParticleDummy* unit = units->GetObject();
  EXPECT_EQ(ComponentRegistry<MeshParticles>::Find(piece->gameObject()), piece);
  // Starts from the collider's object, which is what a physics callback has at hand.
  EXPECT_EQ(ComponentRegistry<MeshParticles>::Find(piece->collider()->gameObject()), piece);
  EXPECT_EQ(ComponentRegistry<MeshParticleDummy>::Find(unit->gameObject()), unit);
  // There is one registry per component type, so a unit's object is unknown to the one for pieces.
  EXPECT_EQ(ComponentRegistry<MeshParticles>::Find(unit->gameObject()), nullptr);

  vl::GameObject& child = scene().CreateGameObject("Lump", &piece->transform());
  // This component is what links the child to the piece above it, so a hit on the child can be
  // traced to its owner.
  child.AddComponent<MeshInnerParticle>();
  EXPECT_EQ(ComponentRegistry<MeshParticles>::Find(child), piece) << "a child's collider finds its piece";

  const vl::GameObject* gone = &unit->gameObject();
  scene().Destroy(unit->gameObject());
  Step();
  EXPECT_EQ(ComponentRegistry<MeshParticleDummy>::Find(*gone), nullptr);
}

TEST_F(ResourcesTest, TheRemovalVolumeReturnsPiecesThatEnterIt) {
  vl::GameObject& water = scene().CreateGameObject("Water");
  // The box is 2 m high around y = -2, so the piece spawned at its centre starts inside.
  water.transform().SetPosition(glm::vec3(0, -2, 0));
  auto& volume = water.AddComponent<vl::BoxCollider>();
  volume.SetSize(glm::vec3(10, 2, 10));
  volume.SetIsTrigger(true);
  water.AddComponent<ReturnResourceToPool>();
  MeshParticles* piece = ResourceManager::Spawn(ResourceType::BLUE, glm::vec3(0, -2, 0));
  vl::GameObject& stone = scene().CreateGameObject("Stone");  // not a piece: ignored
  // Without gravity the stone stays in the volume for the whole test, so it survives because it is
  // no piece and not because it fell out.
  stone.AddComponent<vl::Rigidbody>().SetUseGravity(false);
  stone.AddComponent<vl::SphereCollider>().SetRadius(0.2f);
  stone.transform().SetPosition(glm::vec3(1, -2, 1));
  // Trigger contacts come out of the physics step, so a few frames have to pass before the piece
  // is gone.
  Step(3);
  EXPECT_FALSE(piece->gameObject().activeSelf());
  EXPECT_TRUE(ResourceManager::Get().empty());
  EXPECT_TRUE(stone.activeSelf());
}

// ---- Spawn jump
// --------------------------------------------------------------------------------------------

TEST_F(ResourcesTest, TheSpawnJumpGoesStraightUpFromAStandingVehicleAndAheadFromAMovingOne) {
  MeshParticles* piece = ResourceManager::Spawn(ResourceType::BLUE, glm::vec3(0));
  const glm::vec3 forward(0, 0, 1);
  // ahead and back are the two throw flags of the piece, and speed is the vehicle's speed out of a
  // full speed of 10.
  struct JumpCase {
    const char* what;
    bool ahead, back;
    float speed;
    glm::vec3 expected;
  };
  // The upward part is a constant 3500. A flag adds 3500 * 1.4 * speed / full speed along the
  // forward axis: 4900 at full speed ahead, and -2450 at half speed back.
  const JumpCase cases[] = {
      {"standing", false, false, 0.0f, {0, 3500, 0}},
      {"standing, forward flag", true, false, 0.0f, {0, 3500, 0}},
      {"full speed ahead", true, false, 10.0f, {0, 3500, 3500 * 1.4f}},
      {"half speed back", false, true, 5.0f, {0, 3500, -3500 * 0.7f}},
      {"no flag: up whatever the speed", false, false, 10.0f, {0, 3500, 0}},
  };
  for (const JumpCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Both flags are set for each case, since the piece is shared and would keep those of the case
    // before.
    piece->isThrowInForwardDirection = c.ahead;
    piece->isThrowInBackwardDirection = c.back;
    const glm::vec3 f = piece->JumpForce(forward, c.speed, 10.0f);
    EXPECT_NEAR(glm::distance(f, c.expected), 0.0f, 1e-2f);
  }
  // With a full speed of 0 the share cannot be worked out, so the sideways part is dropped and the
  // upward one kept.
  EXPECT_EQ(piece->JumpForce(forward, 3.0f, 0.0f), glm::vec3(0, 3500, 0)) << "no full speed: no division";
  EXPECT_FLOAT_EQ(piece->transform().localScale().x, 0.33f);
}

// ---- Flights
// -----------------------------------------------------------------------------------------------

TEST_F(ResourcesTest, AFlightReachesAMovingTargetAndCompletesOnce) {
  struct FlightCase {
    const char* what;
    bool bezier;
    glm::vec3 targetVelocity;  // m/s
  };
  const FlightCase cases[] = {{"parabola, still target", false, {0, 0, 0}},
                              {"parabola, target drives away", false, {3, 0, 1}},
                              {"bezier, target drives across", true, {-2, 0, 2}}};
  // Each case throws a unit at a target that may move during the flight, so the path has to be
  // aimed anew in every frame.
  for (const FlightCase& c : cases) {
    SCOPED_TRACE(c.what);
    MeshParticleDummy* unit = units->GetObject();
    unit->transform().SetPosition(glm::vec3(0));
    // The unit's mover holds its movement type by owning pointer, so the curve is swapped here
    // without touching the throw itself.
    if (c.bezier) {
      auto b = std::make_unique<QuadraticBezierMovement>();
      b->_bending = glm::vec3(0, 2, 0);
      unit->_mover->_movementType = std::move(b);
    }
    vl::GameObject& target = scene().CreateGameObject("Cell");
    target.transform().SetPosition(glm::vec3(4, 1, 3));  // 5.1 m away at 5 m/s: progress 1 after ~1 s
    int started = 0, completed = 0;
    unit->ThrowTo(
        target.transform(), 5.0f, [&] { ++started; }, [&] { ++completed; }, false);
    // The start callback runs inside ThrowTo, before any frame has passed.
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(unit->IsFlying());
    float peak = 0.0f;
    // Stops at the landing, or after 150 frames (3 s) if there is none, so a flight that never
    // arrives fails the test instead of hanging it.
    for (int frame = 0; frame < 150 && completed == 0; ++frame) {
      // The target moves before each step, so the unit always steers for a position that is new in
      // that frame.
      target.transform().Translate(c.targetVelocity * 0.02f);
      Step();
      peak = std::max(peak, unit->transform().position().y);
    }
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(unit->IsFlying());
    // A flight counts as landed within 0.2 m of the target; the small extra allows for rounding.
    EXPECT_LE(glm::distance(unit->transform().position(), target.transform().position()), 0.2f + 1e-4f);
    // The straight line climbs from y = 0 to the target at y = 1, so a height above 1.5 can only
    // come from the arc.
    EXPECT_GT(peak, 1.5f) << "the path arcs above the straight line";
    Step(10);
    EXPECT_EQ(completed, 1) << "the callback is one-shot";
    units->Return(*unit);
  }
}

TEST(MovementTypes, PositionsFollowTheirCurves) {
  ParabolaMovement p;
  // Start, distance and arc factor have to be set before Init, which turns them into the arc
  // height: 4 * 0.5 = 2.
  p.InitialPosition = glm::vec3(0);
  p.Distance = 4.0f;
  p._arcHeight = 0.5f;
  p.StepScale = 0.5f;  // 2 s to arrive
  p.Init();
  EXPECT_FLOAT_EQ(p._targetArcHeight, 2.0f);
  const glm::vec3 target(4, 0, 0);
  // One second at a step scale of 0.5 brings the progress to 0.5: half of the 4 m along X, at the
  // full arc height.
  EXPECT_NEAR(glm::distance(p.Next(1.0f, target), glm::vec3(2, 2, 0)), 0.0f, 1e-5f) << "peak half-way";
  // Progress adds up over the calls: 0.5 + 5 * 0.5 would be 3 and is held at 1, where the arc has
  // come down to 0. A long frame therefore cannot carry the unit past its target.
  EXPECT_NEAR(glm::distance(p.Next(5.0f, target), target), 0.0f, 1e-5f) << "progress stops at 1";
  EXPECT_FLOAT_EQ(p.Progress, 1.0f);

  QuadraticBezierMovement q;
  q._bending = glm::vec3(0, 4, 0);
  q.StepScale = 1.0f;
  // The point fits a control point at target plus bending, (4, 4, 0), with the start at the
  // origin: 0.5 * (4, 4, 0) + 0.25 * (4, 0, 0) = (3, 2, 0).
  EXPECT_NEAR(glm::distance(q.Next(0.5f, target), glm::vec3(3, 2, 0)), 0.0f, 1e-5f);
}

TEST_F(ResourcesTest, ThrowsToSaleReturnTheUnitAndEveryLandingMayTickTheHaptics) {
  vl::RecordingHaptics haptics;
  // The recorder takes the place of the haptics service before the first throw, and vibration is
  // switched on, so the landing can be counted.
  engine.Provide<vl::Haptics>(&haptics);
  VibrationManager::SetActive(true);
  MeshParticleDummy* unit = units->GetObject();
  vl::GameObject& sale = scene().CreateGameObject("SalePoint");
  sale.transform().SetPosition(glm::vec3(1, 0, 0));
  bool sold = false;
  // A throw to a sale point runs the callback and also returns the unit to its pool, so the caller
  // must not use it as a live unit afterwards. The start callback may be null.
  unit->ThrowToSalePosition(sale.transform(), nullptr, [&] { sold = true; });
  Step(40);
  EXPECT_TRUE(sold);
  EXPECT_FALSE(unit->gameObject().activeSelf()) << "back in the pool";
  EXPECT_EQ(haptics.Pulses().size(), 1u);

  // The callback may throw the unit on at once: that new flight is not cut short.
  MeshParticleDummy* relay = units->GetObject();
  vl::GameObject& next = scene().CreateGameObject("Next");
  next.transform().SetPosition(glm::vec3(0, 0, 3));
  // The callback starts a second flight while the first is being finished. The mover must be done
  // with the old flight before it calls back, or its clean-up would end the new one.
  relay->ThrowToStorage(sale.transform(), nullptr,
                        [&] { relay->ThrowToStorage(next.transform(), nullptr, nullptr); });
  Step(40);
  // Unlike a sale, a throw to storage leaves the unit active at its target.
  EXPECT_TRUE(relay->gameObject().activeSelf());
  EXPECT_LE(glm::distance(relay->transform().position(), next.transform().position()), 0.2f + 1e-4f);
  EXPECT_FALSE(relay->IsFlying());
  // The recorder is a local variable, so the engine must let go of it before it goes out of scope.
  engine.Provide<vl::Haptics>(nullptr);
}

TEST_F(ResourcesTest, AUnitLeavesItsCellWhenDisconnectedOrPooled) {
  auto& grid = MakeGrid({2, 2}, 2, 2);
  grid.minDensity = 1;
  grid.GenerateGrid();
  InnerCell& cell = *grid.innerCells[0];
  MeshParticleDummy* unit = units->GetObject();
  // The link has two sides: the cell holds the unit and the unit knows its cell. Both calls are
  // needed, since each one sets its own side. With true, the unit also becomes a child of the
  // cell's object.
  cell.PutObjectInside(unit, true);
  unit->ConnectPlaneGridCell(&cell);
  EXPECT_EQ(unit->transform().parent(), &cell.cellObj->transform());
  EXPECT_EQ(cell.GetInnerObject(), unit);
  // Disconnecting clears both sides, so the cell is free for another unit at once.
  unit->DisconnectCurrentPlaneGridCell();
  EXPECT_TRUE(cell.GetIsEmpty());
  EXPECT_EQ(unit->ConnectedCell(), nullptr);
  cell.PutObjectInside(unit, true);
  unit->ConnectPlaneGridCell(&cell);
  // Returning the unit has to break the link as well, or the cell would count as filled by a unit
  // that waits in the pool.
  units->Return(*unit);
  EXPECT_TRUE(cell.GetIsEmpty()) << "a pooled unit holds no cell";

  // The grid goes first (a level torn down): its units forget their cells before the cells are freed.
  MeshParticleDummy* seated = units->GetObject();
  grid.innerCells[1]->PutObjectInside(seated, false);
  seated->ConnectPlaneGridCell(grid.innerCells[1]);
  // Destroying the grid frees its cells. The unit is not a child of the cell here, so it lives on
  // and must have dropped its pointer by then.
  scene().Destroy(grid.gameObject());
  Step();
  EXPECT_EQ(seated->ConnectedCell(), nullptr);
  // Destroying the unit last makes sure that its own clean-up does not reach for the cell that is
  // gone.
  scene().Destroy(seated->gameObject());
  Step();
}

TEST_F(ResourcesTest, UnitsKeepTheirScaleWhateverHappensToThem) {
  MeshParticleDummy* unit = units->GetObject();
  // Stands for any outside change of scale, such as one inherited from a new parent; one frame
  // later the unit is back at its fixed 0.17.
  unit->transform().SetLocalScale(glm::vec3(3.0f));
  Step();
  EXPECT_EQ(unit->transform().localScale(), glm::vec3(0.17f));
}

// ---- Physics switch
// ----------------------------------------------------------------------------------------

struct SwitchState {
  // What the switcher believes. Normally kinematic is the opposite of physics and trigger the
  // opposite of solid, and a test can spot where the two pairs drift apart.
  bool physics, solid;
  bool kinematic, trigger;  // what the body and collider show
};

class PhysicsSwitchTest : public DiggingFixture {
 protected:
  PhysicsSwitchTest() {
    scene().BeginConstruction();
    vl::GameObject& object = scene().CreateGameObject("Piece");
    body = &object.AddComponent<vl::Rigidbody>();
    // Gravity is off, so the piece does not fall while the timers run.
    body->useGravity = false;
    collider = &object.AddComponent<vl::SphereCollider>();
    sw = &object.AddComponent<PhysicsSwitcher>();
    scene().EndConstruction();
  }
  SwitchState State() const {
    return {sw->isPhysicsEnabled, sw->isSolid, body->isKinematic, collider->isTrigger};
  }
  vl::Rigidbody* body = nullptr;
  vl::SphereCollider* collider = nullptr;
  PhysicsSwitcher* sw = nullptr;
};

// EXPECT_EQ needs this to compare states, and the output operator below to print all four values
// when they differ.
bool operator==(const SwitchState& a, const SwitchState& b) {
  return a.physics == b.physics && a.solid == b.solid && a.kinematic == b.kinematic && a.trigger == b.trigger;
}
std::ostream& operator<<(std::ostream& os, const SwitchState& s) {
  return os << "{physics " << s.physics << ", solid " << s.solid << ", kinematic " << s.kinematic
            << ", trigger " << s.trigger << "}";
}

// The cases run in order on one object, so each expected state builds on the one before; a case
// moved or left out changes those after it. Freezing also turns the collider into a trigger, and
// switching physics on makes it solid again.
TEST_F(PhysicsSwitchTest, SettersActOnChangesOrWhenForced) {
  struct SwitchCase {
    const char* what;
    // Gets the body and the collider too, so a case can change them behind the switcher's back.
    void (*act)(PhysicsSwitcher&, vl::Rigidbody&, vl::Collider&);
    SwitchState expected;
  };
  const SwitchCase cases[] = {
      {"freeze",
       [](PhysicsSwitcher& s, vl::Rigidbody&, vl::Collider&) { s.SetPhysicsEnabled(false); },
       {false, false, true, true}},
      {"freezing a frozen piece does nothing unless forced",
       [](PhysicsSwitcher& s, vl::Rigidbody& b, vl::Collider&) {
         b.SetIsKinematic(false);  // someone else woke the body
         // The switcher already has physics off, so it returns early and the body stays awake. The
         // next case shows that forcing skips this comparison.
         s.SetPhysicsEnabled(false);
       },
       {false, false, false, true}},
      {"forced, it applies again",
       [](PhysicsSwitcher& s, vl::Rigidbody&, vl::Collider&) { s.SetPhysicsEnabled(false, true); },
       {false, false, true, true}},
      {"a frozen piece made solid stays kinematic",
       [](PhysicsSwitcher& s, vl::Rigidbody&, vl::Collider&) { s.SetIsSolid(true); },
       {false, true, true, false}},
      {"solid again does nothing",
       [](PhysicsSwitcher& s, vl::Rigidbody&, vl::Collider& c) {
         // Same idea for the collider: it is made a trigger from outside, and asking for solid
         // again leaves it so, because the switcher's own flag is unchanged.
         c.SetIsTrigger(true);
         s.SetIsSolid(true);
       },
       {false, true, true, true}},
      {"physics on",
       [](PhysicsSwitcher& s, vl::Rigidbody&, vl::Collider&) { s.SetPhysicsEnabled(true); },
       {true, true, false, false}},
  };
  for (const SwitchCase& c : cases) {
    c.act(*sw, *body, *collider);
    EXPECT_EQ(State(), c.expected) << c.what;
  }
}

TEST_F(PhysicsSwitchTest, TheAutoFreezeRunsFromEnablingAndTheStagesReapplyTheAuthoredState) {
  EXPECT_TRUE(sw->isNeedAutodisable);
  // 45 frames of 0.02 s are 0.9 s, just short of the second after which the piece freezes; ten
  // more make 1.1 s.
  Step(45);
  EXPECT_TRUE(sw->isPhysicsEnabled);
  Step(10);  // 1 s after it was enabled
  EXPECT_EQ(State(), (SwitchState{false, false, true, true}));
  // The timer is used up once it has fired, so physics switched on later is not cut off by the
  // same run.
  EXPECT_FALSE(sw->isNeedAutodisable);
  sw->SetAutodisableEnabled(false);
  sw->SetPhysicsEnabled(true);
  // 1.6 s, well past the freeze time, to show that the timer is really off.
  Step(80);
  EXPECT_TRUE(sw->isPhysicsEnabled) << "disarmed";

  // Freezing comes first because it also makes the piece a trigger; solid is set afterwards to get
  // a frozen, solid piece.
  sw->SetPhysicsEnabled(false);
  sw->SetIsSolid(true);
  // Body and collider are now put out of step with the switcher's flags, so AwakeAsync has to
  // write them again even though the flags have not changed.
  body->SetIsKinematic(false);
  collider->SetIsTrigger(true);
  sw->AwakeAsync();
  EXPECT_EQ(State(), (SwitchState{false, true, true, false})) << "frozen and solid, as it was set";
}

TEST_F(ResourcesTest, APieceSettlesFrozenAndSolidAfterItsAutoSolidTime) {
  MeshParticles* piece = ResourceManager::Spawn(ResourceType::BLUE, glm::vec3(0, 5, 0));
  auto* affector = piece->gameObject().GetComponent<MeshParticlesRBAffector>();
  ASSERT_NE(affector, nullptr);
  // A spawned piece settles by the affector's solid timer and not by its disable timer, so it ends
  // up frozen and solid instead of frozen and a trigger.
  EXPECT_TRUE(affector->isNeedAutoSolid);
  EXPECT_FALSE(affector->isNeedAutoDisable);
  EXPECT_TRUE(piece->physicsSwitcher->isPhysicsEnabled);
  EXPECT_FALSE(piece->body()->isKinematic) << "a reused piece rolls again";
  // 0.6 s, about half of the settling time: the piece must still be rolling.
  Step(30);
  EXPECT_FALSE(piece->body()->isKinematic);
  // 65 frames in all are 1.3 s, which is past the settling time.
  Step(35);  // past 1.22 s
  EXPECT_TRUE(piece->body()->isKinematic);
  EXPECT_FALSE(piece->collider()->isTrigger) << "frozen but solid: newer pieces rest on it";
  // A settled piece no longer reacts to the shovel.
  EXPECT_FALSE(affector->isCollisionsWithShovelEnabled);

  pieces->Return(*piece);
  MeshParticles* again = ResourceManager::Spawn(ResourceType::BLUE, glm::vec3(0, 5, 0));
  // The pool hands out the piece that was just returned, so the check below is about a piece that
  // was frozen a moment ago and not about a fresh one.
  ASSERT_EQ(again, piece);
  EXPECT_FALSE(again->body()->isKinematic) << "simulated again when spawned again";
}

}  // namespace
}  // namespace game::testing
