// The shovel's prototype modes: sand balls instead of the load box, filling the bridges it touches, and
// collecting everything at a bridge start.
#include <algorithm>

#include "engine/core/alloc_counter.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/physics_system.h"
#include "engine/render/components/mesh_renderer.h"
#include "game/digging/ball_mode_field.h"
#include "game/digging/balls_bridge.h"
#include "game/digging/balls_snake.h"
#include "game/digging/inner_cell.h"
#include "game/digging/mesh_particle_dummy.h"
#include "game/digging/mesh_particles.h"
#include "game/digging/params.h"
#include "game/digging/plane_transforms_grid_generator.h"
#include "game/digging/player_shovel.h"
#include "game/digging/player_shovel_resources_storage.h"
#include "game/digging/resource_manager.h"
#include "game/digging/resource_transporter.h"
#include "game/digging/resources_spheres_manipulator.h"
#include "game/sale/resource_sale_handle.h"
#include "shovel_fixture.h"

namespace game::testing {
namespace {

// Plain fixture that gives the tests of the prototype modes their own group. The modes are driven
// from outside the shovel: ball mode by a flag in Params, bridges by the contacts the shovel has
// been told about, and collecting by the sale zone. Each test therefore builds the extra objects
// its mode needs and then watches where the sand ends up: in a ball, on a bridge, in the load box
// or sold.
class PrototypeModesTest : public ShovelFixture {};

TEST_F(PrototypeModesTest, BallModeRollsTheListedPiecesIntoANewBallOnceAGroupIsFull) {
  params->isResConvertIntoBalls = true;
  params->meshParticlesCountToGroupInSnake = 4;
  LoadBox box = MakeLoadBox();
  PlayerShovel& shovel = MakeShovel(box);
  scene().BeginConstruction();
  auto& balls = shovel.gameObject().AddComponent<ResourcesSpheresManipulator>();
  // With room for no balls the manipulator leaves the shovel without an active one. The pieces
  // then have to be listed first, which is the path under test.
  balls.maxSpheresCount = 0;  // the snake is full: the manipulator makes no ball of its own
  scene().EndConstruction();
  shovel.resourcesSpheresManipulator = &balls;
  Step();

  std::vector<MeshParticles*> pieces;
  // The first four pieces are listed and make up the group of 4. The fifth finds the group full
  // and triggers the ball, into which the four listed ones go.
  for (int i = 0; i < 5; ++i) {
    pieces.push_back(&MakePiece(glm::vec3(0.0f), i < 2 ? ResourceType::PINK : ResourceType::CYAN));
    shovel.OnMainVolumeEnter(*pieces.back(), nullptr);
    if (i < 4) {
      EXPECT_EQ(shovel.ResourcesInsideCount(), i + 1) << "no ball yet: listed";
    }
  }
  ResourcesSphere* ball = balls.GetActiveSphere();
  ASSERT_NE(ball, nullptr);
  EXPECT_EQ(ball->allElementsCount, 1) << "the first listed piece at once; the three others jump onto it";
  EXPECT_EQ(ball->incoming(), 3);
  // Pieces still jumping towards the ball are already off the shovel's list, so they cannot also
  // be sent on or sold from there.
  EXPECT_EQ(shovel.ResourcesInsideCount(), 0);
  // 30 frames are 0.6 s, enough for the longest jump to end. After that the incoming count is back
  // at 0 and the elements number 1 + 3 = 4.
  Step(30);  // the longest jump takes 0.5 s
  EXPECT_EQ(ball->allElementsCount, 4);
  EXPECT_EQ(ball->incoming(), 0);
  // The ball keeps one stack per resource type in order of arrival: two PINK first, then two CYAN.
  ASSERT_EQ(ball->resourcesStacks.size(), 2u);
  EXPECT_EQ(ball->resourcesStacks[0].resType, ResourceType::PINK);
  EXPECT_EQ(ball->resourcesStacks[0].elementsCount, 2);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(pieces[static_cast<size_t>(i)]->gameObject().activeSelf()) << i;
  EXPECT_TRUE(pieces[4]->gameObject().activeSelf())
      << "the piece that came in last is neither listed nor rolled in";

  shovel.OnMainVolumeEnter(MakePiece(), nullptr);
  EXPECT_EQ(ball->incoming(), 1) << "an active ball takes the next piece at once";
  Step(30);
  EXPECT_EQ(ball->allElementsCount, 5);
  // Ball mode replaces the automatic sending to the box, so the box must still be empty after all
  // six pieces.
  EXPECT_EQ(shovel.ResourcesInCellsCount(), 0) << "nothing goes to the load box in ball mode";
}

// The whole round of ball mode: a ball grows in the shovel, full balls go to the snake (at most
// maxSpheresCount), and once ball mode is off they pour their sand into the load box.
TEST_F(PrototypeModesTest, FullBallsJoinTheSnakeAndPourIntoTheLoadBoxOffTheField) {
  params->isResConvertIntoBalls = true;
  params->meshParticlesCountToGroupInSnake = 3;
  LoadBox box = MakeLoadBox();
  PlayerShovel& shovel = MakeShovel(box);
  scene().BeginConstruction();
  vl::GameObject& vehicle = shovel.gameObject().transform().parent()->gameObject();
  // The holder is a child of the vehicle, so the ball in the shovel and the start of the snake
  // move along with it.
  vl::GameObject& rig = scene().CreateGameObject("Balls", &vehicle.transform());
  auto& balls = rig.AddComponent<ResourcesSpheresManipulator>();
  auto& snake = rig.AddComponent<BallsSnake>();
  vl::GameObject& active = scene().CreateGameObject("ActivePoint", &rig.transform());
  active.transform().SetLocalPosition(glm::vec3(0.0f, 1.0f, 2.0f));
  vl::GameObject& start = scene().CreateGameObject("SnakeStart", &rig.transform());
  start.transform().SetLocalPosition(glm::vec3(0.0f, 0.5f, -3.0f));
  balls.snake = &snake;
  // The vehicle stands at the origin, so the point's local z of 2 is also the world z that the
  // first ball is checked against.
  balls.activeSpherePosTrans = &active;
  balls.snakeStartSpherePosTrans = &start;
  // The limit is two balls on the snake. The second full ball reaches it, and no new active ball
  // is made after that.
  balls.maxSpheresCount = 2;
  snake.head = &start;
  scene().EndConstruction();
  shovel.resourcesSpheresManipulator = &balls;
  Step();
  // Unlike the case with a limit of 0, a ball is waiting before any piece has come in, so pieces
  // go straight into it without being listed first.
  ASSERT_NE(balls.GetActiveSphere(), nullptr) << "ball mode keeps a ball ready in the shovel";
  EXPECT_NEAR(balls.GetActiveSphere()->transform().position().z, 2.0f, 1e-4f);

  // Two full balls, then the snake (2 with the next active one) is full: no third ball.
  for (int ballIndex = 0; ballIndex < 2; ++ballIndex) {
    ResourcesSphere* ball = balls.GetActiveSphere();
    ASSERT_NE(ball, nullptr) << ballIndex;
    // Three pieces match the group size for the snake, so they fill this ball and it is due to
    // leave the shovel.
    for (int i = 0; i < 3; ++i)
      shovel.OnMainVolumeEnter(MakePiece(glm::vec3(0.0f), ResourceType::PINK), nullptr);
    // 0.6 s let the pieces land, so the count and the size are read while the ball is full. The 60
    // frames after that, 1.2 s, take it onto the snake.
    Step(30);
    EXPECT_EQ(ball->allElementsCount, 3);
    EXPECT_GT(ball->transform().localScale().x, params->initResSphereScale.x) << "it grew";
    Step(60);  // the jump back and the move onto the snake
  }
  EXPECT_EQ(snake.Count(), 2);
  EXPECT_EQ(balls.resSpheresInSnake.size(), 2u);
  EXPECT_EQ(balls.GetActiveSphere(), nullptr) << "the snake is full";
  // While ball mode is on the sand stays in the balls and the box gets nothing, even though the
  // balls are full.
  EXPECT_EQ(box.storage->GetFilledCellsCount(), 0);

  // Off the field: every element becomes a unit in the load box, and the empty balls go.
  params->isResConvertIntoBalls = false;
  // Pouring is spread over time, and 120 frames give it 2.4 s. Two balls of three elements make 6
  // units, and the box count must equal the poured count so that no sand is lost or doubled.
  Step(120);
  EXPECT_EQ(box.storage->GetFilledCellsCount(), 6);
  EXPECT_EQ(balls.unitsPoured(), 6);
  EXPECT_EQ(snake.Count(), 0);
  EXPECT_TRUE(balls.resSpheresInSnake.empty());
}

// The balls are made with the level: a poured ball goes back to the pool and comes out of it empty, and
// taking one from the pool in play costs no allocation.
TEST_F(PrototypeModesTest, PouredBallsGoBackToThePoolAndComeOutEmpty) {
  params->isResConvertIntoBalls = true;
  params->meshParticlesCountToGroupInSnake = 3;
  LoadBox box = MakeLoadBox();
  PlayerShovel& shovel = MakeShovel(box);
  scene().BeginConstruction();
  vl::GameObject& vehicle = shovel.gameObject().transform().parent()->gameObject();
  vl::GameObject& rig = scene().CreateGameObject("Balls", &vehicle.transform());
  auto& balls = rig.AddComponent<ResourcesSpheresManipulator>();
  auto& snake = rig.AddComponent<BallsSnake>();
  vl::GameObject& start = scene().CreateGameObject("SnakeStart", &rig.transform());
  start.transform().SetLocalPosition(glm::vec3(0.0f, 0.5f, -3.0f));
  balls.snake = &snake;
  balls.snakeStartSpherePosTrans = &start;
  // A limit of one ball on the snake means two balls exist, that one and the one being filled.
  // This is why one is pooled while the other is in the shovel.
  balls.maxSpheresCount = 1;
  snake.head = &start;
  scene().EndConstruction();
  shovel.resourcesSpheresManipulator = &balls;
  Step();
  EXPECT_EQ(balls.pooledBalls(), 1u) << "two made with the level, one of them in the shovel";
  ResourcesSphere* first = balls.GetActiveSphere();
  ASSERT_NE(first, nullptr);
  for (int i = 0; i < 3; ++i)
    shovel.OnMainVolumeEnter(MakePiece(glm::vec3(0.0f), ResourceType::PINK), nullptr);
  // 90 frames are 1.8 s, covering both the jumps and the move onto the snake. The limit is then
  // reached and the second ball stays in the pool.
  Step(90);  // rolled up, then onto the snake
  ASSERT_EQ(snake.Count(), 1);

  params->isResConvertIntoBalls = false;
  Step(60);
  EXPECT_EQ(balls.unitsPoured(), 3);
  EXPECT_EQ(balls.pooledBalls(), 2u) << "the poured ball is back";
  EXPECT_FALSE(first->gameObject().activeSelf());
  // The count is 1 although two ball objects exist, so it does not include those merely built with
  // the level.
  EXPECT_EQ(balls.ballsMade(), 1);

  params->isResConvertIntoBalls = true;
  Step();
  ResourcesSphere* again = balls.GetActiveSphere();
  // The pool hands out the ball returned last, so this is the one that was full a moment ago. That
  // makes the checks below meaningful, as an unused ball would be empty in any case.
  ASSERT_EQ(again, first) << "the last one back is the first one out";
  EXPECT_TRUE(again->gameObject().activeSelf());
  EXPECT_EQ(again->allElementsCount, 0);
  EXPECT_TRUE(again->resourcesStacks.empty());
  // A leftover link to the ball it was joining would tie the reused ball to its earlier round.
  EXPECT_EQ(again->joining.Get(), nullptr);
  EXPECT_EQ(again->transform().parent(), &rig.transform()) << "back under the holder, off the level";

  // Without allocation counting the rest cannot be measured. The checks on pooling have already
  // run by then.
  if (!vl::AllocationCountingAvailable()) return;
  // The piece is made before the count is read, because creating it may allocate and is not part
  // of what is measured.
  MeshParticles& piece = MakePiece(glm::vec3(0.0f), ResourceType::PINK);
  const uint64_t before = vl::ThreadAllocationCount();
  balls.Release(*again);
  ResourcesSphere* taken = balls.CreateEmptySphere();
  ASSERT_NE(taken, nullptr);
  // Adding the first element is inside the measured span as well, so the reused ball must have
  // room for a stack entry without allocating.
  taken->AddResourceToStackByMeshParticles(piece, 1, true);
  EXPECT_EQ(vl::ThreadAllocationCount() - before, 0u);
}

TEST_F(PrototypeModesTest, ABallModeFieldTurnsBallModeOnOnlyWhileTheShovelIsOverItsSand) {
  LoadBox box = MakeLoadBox();
  PlayerShovel& shovel = MakeShovel(box);
  scene().BeginConstruction();
  vl::GameObject& plane = scene().CreateGameObject("Field");
  plane.transform().SetPosition(glm::vec3(0.0f, 0.0f, 10.0f));
  plane.transform().SetLocalScale(glm::vec3(4.0f, 1.0f, 4.0f));
  auto& mesh = plane.AddComponent<vl::MeshRenderer>();
  mesh.mesh = vl::MeshKind::Plane;
  auto& grid = plane.AddComponent<PlaneTransformsGridGenerator>();
  grid.targetPlaneTrans = &plane;
  grid.targetPlaneMeshFilter = &mesh;
  grid.targetPlaneMeshRenderer = &mesh;
  grid.cellsDensityX = 4;
  grid.cellsDensityZ = 4;
  grid.minDensity = 1;
  grid.GenerateGrid();
  auto& field = plane.AddComponent<BallModeField>();
  field.margin = 1.0f;
  scene().EndConstruction();
  ASSERT_FALSE(grid.innerCells.empty());
  vl::Transform& vehicle = *shovel.transform().parent();

  // The edges are read from the generated cells, so the positions below stay right if the grid's
  // spacing or density changes.
  float nearZ = grid.innerCells.front()->position().z, farZ = nearZ;
  for (const InnerCell* cell : grid.innerCells) {
    nearZ = std::min(nearZ, cell->position().z);
    farZ = std::max(farZ, cell->position().z);
  }
  struct Case {
    float z;
    bool on;
  };
  // On the sand, or within the margin of its outermost cells.
  for (const Case c : {Case{0.0f, false}, Case{nearZ - 0.8f, true}, Case{10.0f, true},
                       Case{farZ + 0.8f, true}, Case{farZ + 1.3f, false}}) {
    SCOPED_TRACE(c.z);
    vehicle.SetPosition(glm::vec3(0.0f, 0.0f, c.z));
    Step();
    EXPECT_EQ(params->isResConvertIntoBalls, c.on);
  }
  // The vehicle goes back to the middle of the field first. When the mode then turns off, the
  // cause is the missing sand and not the position.
  vehicle.SetPosition(glm::vec3(0.0f, 0.0f, 10.0f));
  Step();
  ASSERT_TRUE(params->isResConvertIntoBalls);
  while (!grid.innerCells.empty()) grid.RemoveCell(grid.innerCells.back());
  Step();
  EXPECT_FALSE(params->isResConvertIntoBalls) << "a field dug out rolls no more balls";
}

TEST_F(PrototypeModesTest, TouchedBridgesAreFilledFromTheShovelFirstThenFromTheTopOfTheBox) {
  vl::PhysicsLayers layers;
  // The shovel finds the bridge elements by the layer named "Bridges". Name and number must be set
  // up before the colliders on layer 5 can match it, and without the name the bridge stays empty,
  // as the next test shows.
  layers.SetLayerName(5, "Bridges");
  vl::PhysicsSystem::Of(scene()).SetLayers(layers);
  LoadBox box = MakeLoadBox(4, 4, 1);
  PlayerShovel& shovel = MakeShovel(box);

  scene().BeginConstruction();
  vl::GameObject& bridgeObject = scene().CreateGameObject("Bridge");
  auto& bridge = bridgeObject.AddComponent<BallsBridge>();
  for (int i = 0; i < 4; ++i) {
    vl::GameObject& e = scene().CreateGameObject("Element", &bridgeObject.transform());
    e.transform().SetPosition(glm::vec3(0.0f, 0.0f, 2.0f + i));
    e.AddComponent<BallsBridgeElement>();
    // The collider is a child of its element and carries the tag and the layer itself, so a hit on
    // it has to be led back to the element above.
    vl::GameObject& c = scene().CreateGameObject("Collider", &e.transform());
    c.SetTag("BallsBridgeElement");
    c.SetLayer(5);
    c.AddComponent<vl::BoxCollider>().size = glm::vec3(1.0f, 0.2f, 0.9f);
  }
  scene().EndConstruction();
  Step();
  // Five units in the box and two pieces in the shovel face four empty elements. The shovel gives
  // both its pieces and the box covers the remaining two, going from 5 to 3.
  FillBox(box, 5);
  shovel.AddMeshParticlesInside(MakePiece());
  shovel.AddMeshParticlesInside(MakePiece());
  // The contact is reported by hand, so the test does not depend on the vehicle driving into the
  // bridge.
  shovel.AddCollidedBridge(bridge);
  shovel.ReloadAutosendTimers();
  Step();

  EXPECT_EQ(shovel.ResourcesInsideCount(), 0) << "both pieces went to the bridge";
  EXPECT_EQ(box.storage->GetFilledCellsCount(), 3) << "two elements were left for the box's top units";
  // Sand on its way is counted as incoming, which tells the shovel that the four elements are
  // already provided for.
  EXPECT_EQ(bridge.incomingObjectsCount, 4);
  // An element is marked as awaiting while its unit is in flight. Without the mark, a later frame
  // could send a second unit to the same place.
  for (const auto& e : bridge.elements) EXPECT_TRUE(e->isAwaitingFill || e->isFilled);
  // The wait ends after 300 frames, or 6 s, so a unit that does not arrive fails the check below
  // instead of looping on.
  for (int i = 0; i < 300 && bridge.FilledCount() < 4; ++i) Step();
  EXPECT_EQ(bridge.FilledCount(), 4);
  EXPECT_EQ(bridge.incomingObjectsCount, 0);
  Step();
  EXPECT_EQ(box.storage->GetFilledCellsCount(), 3) << "a filled bridge takes nothing more";
}

// No layer names are set here, so the lookup of "Bridges" fails. The shovel must then leave its
// pieces alone and not send them to a bridge it cannot search.
TEST_F(PrototypeModesTest, ABridgeWithoutItsLayerIsReportedOnceAndLeftEmpty) {
  LoadBox box = MakeLoadBox();
  PlayerShovel& shovel = MakeShovel(box);
  scene().BeginConstruction();
  auto& bridge = scene().CreateGameObject("Bridge").AddComponent<BallsBridge>();
  scene().EndConstruction();
  shovel.AddCollidedBridge(bridge);
  shovel.AddMeshParticlesInside(MakePiece());
  vl::LogCapture log;
  // Three frames meet the same missing layer, and one message in the log shows that it is not
  // repeated per frame.
  Step(3);
  EXPECT_EQ(log.Count("Shovel: no physics layer \"Bridges\": bridges stay empty"), 1);
  EXPECT_EQ(shovel.ResourcesInsideCount(), 1);
}

TEST_F(PrototypeModesTest, CollectingAllSellsEveryUnitAtRestAndSendsTheLoosePiecesToTheBox) {
  scene().BeginConstruction();
  auto& sale = scene().CreateGameObject("SaleZone").AddComponent<ResourceSaleHandle>();
  scene().EndConstruction();
  LoadBox box = MakeLoadBox();
  PlayerShovel& shovel = MakeShovel(box);
  Step();
  FillBox(box, 3);  // BLUE units: 6 coins each in the fixture's table
  // These two lie outside the shovel and the box. They are known to the resource manager, which is
  // how collecting finds them.
  MakePiece(glm::vec3(2.0f, 0.0f, 2.0f));
  MakePiece(glm::vec3(-2.0f, 0.0f, 2.0f));
  ASSERT_EQ(ResourceManager::Get().size(), 2u);
  sale.AutoCollectAllSand(shovel);
  // Three units at 6 coins each make 18. The loose pieces add nothing to it: the box is sold first
  // and they are sent into it afterwards.
  EXPECT_EQ(sale._currencyGain, 18);
  EXPECT_TRUE(ResourceManager::Get().empty());
  // A cell counts as filled as soon as a piece is sent to it, so the box reports 2 while both
  // pieces are still flying. This keeps two pieces from heading for the same cell.
  EXPECT_EQ(box.storage->GetFilledCellsCount(), 2) << "the collected pieces fly into the emptied box";
  EXPECT_EQ(box.transporter->FlyingCount(), 2);
}

TEST_F(PrototypeModesTest, CollectingAllSellsOnlyWhatTheVehicleCarriesEachUnitOnce) {
  scene().BeginConstruction();
  auto& sale = scene().CreateGameObject("SaleZone").AddComponent<ResourceSaleHandle>();
  scene().EndConstruction();
  LoadBox box = MakeLoadBox();
  PlayerShovel& shovel = MakeShovel(box);
  Step();
  FillBox(box, 2);                                                       // 2 BLUE units in the box: 12 coins
  // The unit is active and at rest like those in the box, and differs only in not belonging to
  // this vehicle's storage. A sale that went through all resting units would take it and reach 18.
  MeshParticleDummy& elsewhere = MakeUnit(glm::vec3(9.0f, 0.0f, 9.0f));  // a unit of some other storage
  sale.AutoCollectAllSand(shovel);
  EXPECT_EQ(sale._currencyGain, 12) << "the unit outside the load box is not the vehicle's to sell";
  EXPECT_TRUE(elsewhere.gameObject().activeSelf());
  // Sold units must leave their cells, or the second call would find them again and the gain would
  // grow to 24.
  EXPECT_EQ(box.storage->GetFilledCellsCount(), 0);
  sale.AutoCollectAllSand(shovel);
  EXPECT_EQ(sale._currencyGain, 12) << "nothing is sold twice";
}

}  // namespace
}  // namespace game::testing
