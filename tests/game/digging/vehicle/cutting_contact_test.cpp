// The cutting contact: which planes a cutting collider reaches (squared distance to the nearest outline
// collider against _searchDistance), one dig per cell however many colliders contain it, the tick cadence,
// what a dug cell does to the level's progress and the vehicle, and the silent re-dig of a path replay.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "game/digging/paintable_colliders_container.h"
#include "game/digging/plane_grid_generators_holder.h"
#include "game/digging/plane_transforms_grid_generator.h"
#include "game/digging/vehicle/cut_sand_sound.h"
#include "game/digging/vehicle/player.h"
#include "game/digging/vehicle/player_additional_collision_handler.h"
#include "game/digging/vehicle/player_controller.h"
#include "game/digging/vehicle/player_cutting_effect.h"
#include "game/digging/vehicle/sand_particles.h"
#include "game/meta/tutorial.h"
#include "game/persistence/path_repeater.h"
#include "vehicle_fixture.h"

namespace game::testing {
namespace {

class CuttingContactTest : public VehicleFixture {
 protected:
  CuttingContactTest() {
    scene().BeginConstruction();
    vl::GameObject& go = scene().CreateGameObject("Cutting", &level->transform());
    handler = &go.AddComponent<PlayerAdditionalCollisionHandler>();
    scene().EndConstruction();
  }
  // Cells of the grid whose point lies inside the box (the containment the cutter digs).
  static int CellsInside(const PlaneTransformsGridGenerator& grid, const vl::BoxCollider& box) {
    return static_cast<int>(std::count_if(grid.innerCells.begin(), grid.innerCells.end(), [&](InnerCell* c) {
      const glm::vec3 p = c->position();
      return box.ClosestPoint(p) == p;
    }));
  }
  PlayerAdditionalCollisionHandler* handler = nullptr;
};

TEST_F(CuttingContactTest, PlaneSearchComparesTheSquaredDistanceWithTheSearchDistance) {
  // A 4 m plane at the origin: its outline box spans x in [-2, 2]. A small cutter to its right is tested at
  // distances from the outline's closest point.
  MakePlane(glm::vec3(0.0f), 4.0f, 4);
  struct Case {
    float distance;  // metres from the outline
    bool listed;
  };
  const Case cases[] = {{0.0f, true}, {2.0f, true}, {2.2f, true}, {2.3f, false}, {6.0f, false}};
  vl::BoxCollider& cutter = MakeBox(glm::vec3(0.0f), glm::vec3(0.05f));
  handler->AddColliderToCheck(&cutter);
  const vl::Collider& outline = *planes->planeGridGenerators[0]->PaintableColliders->Colliders[0];
  for (const Case& c : cases) {
    cutter.transform().SetPosition({2.0f + c.distance, -0.05f, 0.0f});
    EXPECT_NEAR(SquaredDistanceToCollider(cutter.transform().position(), outline), c.distance * c.distance,
                1e-4f);
    EXPECT_EQ(handler->FindNearestGenerators(), c.listed ? 1 : 0) << c.distance << " m";
  }
}

TEST_F(CuttingContactTest, NearestOutlineColliderDecidesAndEachCutterListsThePlaneOnce) {
  PlaneTransformsGridGenerator& a = MakePlane({0.0f, 0.0f, 0.0f}, 4.0f, 4);
  PlaneTransformsGridGenerator& b = MakePlane({10.0f, 0.0f, 0.0f}, 4.0f, 4);
  vl::BoxCollider& nearA = MakeBox({3.0f, -0.05f, 0.0f}, glm::vec3(0.2f));     // 1 m from a, 5 m from b
  vl::BoxCollider& nearBoth = MakeBox({5.0f, -0.05f, 0.0f}, glm::vec3(0.2f));  // 3 m from each: neither
  handler->AddColliderToCheck(&nearA);
  handler->AddColliderToCheck(&nearBoth);
  EXPECT_EQ(handler->FindNearestGenerators(), 1);
  EXPECT_EQ(handler->_nearestGenerators[0], &a);
  nearBoth.transform().SetPosition({7.5f, -0.05f, 0.0f});  // 0.5 m from b
  EXPECT_EQ(handler->FindNearestGenerators(), 2);
  EXPECT_EQ(handler->_nearestGenerators[1], &b);
}

TEST_F(CuttingContactTest, ACellInsideTwoCuttersIsDugOnce) {
  PlaneTransformsGridGenerator& grid = MakePlane(glm::vec3(0.0f), 4.0f, 8);  // 64 cells, 0.5 m apart
  const int init = grid.initCellsCount;
  ASSERT_EQ(init, 64);
  // Two overlapping cutters: 1.2 m and 1.6 m wide, sharing their middle.
  vl::BoxCollider& left = MakeBox({-0.4f, 0.0f, 0.0f}, {1.2f, 0.6f, 4.2f}, "Left");
  vl::BoxCollider& right = MakeBox({0.2f, 0.0f, 0.0f}, {1.6f, 0.6f, 4.2f}, "Right");
  const int inLeft = CellsInside(grid, left), inRight = CellsInside(grid, right);
  int inBoth = 0;
  for (InnerCell* c : grid.innerCells) {
    const glm::vec3 p = c->position();
    inBoth += (left.ClosestPoint(p) == p && right.ClosestPoint(p) == p) ? 1 : 0;
  }
  ASSERT_GT(inBoth, 0);
  handler->AddColliderToCheck(&left);
  handler->AddColliderToCheck(&right);
  EXPECT_EQ(handler->FindNearestGenerators(), 2);  // the plane, once per cutter

  const int dug = handler->DetectAndDig();
  EXPECT_EQ(dug, inLeft + inRight - inBoth);
  EXPECT_EQ(player->RemovedCellsCount, dug);
  EXPECT_EQ(static_cast<int>(grid.innerCells.size()), init - dug);
  EXPECT_EQ(grid.GetCollidedCellsCount(), dug);
  EXPECT_EQ(handler->DetectAndDig(), 0);  // a dug cell never comes back
  EXPECT_EQ(player->RemovedCellsCount, dug);
}

TEST_F(CuttingContactTest, DigsOnlyEveryDetectPeriod) {
  MakePlane(glm::vec3(0.0f), 4.0f, 4);
  vl::BoxCollider& cutter = MakeBox(glm::vec3(0.0f), {4.2f, 0.6f, 4.2f});
  handler->AddColliderToCheck(&cutter);
  RunStages();
  Step(15);  // 0.30 s
  EXPECT_EQ(player->RemovedCellsCount, 0);
  Step(2);  // past 0.32 s
  EXPECT_EQ(player->RemovedCellsCount, 16);
}

TEST_F(CuttingContactTest, ADugCellSlowsTheVehicleWithItsPlanesSand) {
  PlaneTransformsGridGenerator& grid = MakePlane(glm::vec3(0.0f), 4.0f, 4, ResourceType::PINK_2);
  PlayerController& vehicle = MakeVehicle({0.0f, 0.0f, -6.0f});
  handler->playerController = &vehicle;
  vl::BoxCollider& cutter = MakeBox(glm::vec3(0.0f), {1.0f, 0.6f, 1.0f});
  handler->AddColliderToCheck(&cutter);
  RunStages();
  ASSERT_GT(handler->DetectAndDig(), 0);
  EXPECT_EQ(vehicle.lastCollectedResourceInfo.resType, ResourceType::PINK_2);
  EXPECT_FLOAT_EQ(vehicle.lastCollectedResourceInfo.digSlowdownValue,
                  resources->GetResourceInfoByType(ResourceType::PINK_2)->digSlowdownValue);
  EXPECT_TRUE(vehicle.HasLastCollectedResource());  // the last cell dug lies at the world origin
  EXPECT_FALSE(vehicle.collectResourceSlowdownTimer.IsFinish());  // the window is open
  (void)grid;
}

TEST_F(CuttingContactTest, AReplayRedigsSilentlyAndPlayDigsWithEffectAndSound) {
  MakePlane(glm::vec3(0.0f), 4.0f, 4);
  PlayerController& vehicle = MakeVehicle({0.0f, 0.0f, -6.0f});
  handler->playerController = &vehicle;
  scene().BeginConstruction();
  vl::GameObject& fx = scene().CreateGameObject("Effect", &level->transform());
  auto& effect = fx.AddComponent<PlayerCuttingEffect>();
  auto& spray = scene().CreateGameObject("Spray", &fx.transform()).AddComponent<SandParticles>();
  scene().EndConstruction();
  handler->_effects.emplace_back(&effect);
  vl::BoxCollider& cutter = MakeBox({-1.0f, 0.0f, 0.0f}, {1.0f, 0.6f, 4.2f});
  handler->AddColliderToCheck(&cutter);
  RunStages();
  handler->EnableSounds();

  PathRepeater::Repeated = false;  // a replay is running
  const int replayed = handler->DetectAndDig();
  ASSERT_GT(replayed, 0);
  EXPECT_EQ(player->RemovedCellsCount, replayed);
  EXPECT_FALSE(effect.isActive());
  EXPECT_EQ(spray.emittedCount(), 0);
  EXPECT_FALSE(CutSandSound::IsPlaying());

  PathRepeater::Repeated = true;
  cutter.transform().SetPosition({1.0f, 0.0f, 0.0f});
  const int played = handler->DetectAndDig();
  ASSERT_GT(played, 0);
  EXPECT_EQ(player->RemovedCellsCount, replayed + played);
  EXPECT_TRUE(effect.isActive());
  EXPECT_EQ(spray.emittedCount(), played * effect._burstSize);  // each dug cell bursts the nearest effect
  EXPECT_TRUE(CutSandSound::IsPlaying());
  Step(16);  // 0.32 s > cutSandSoundDuration without another dug cell
  EXPECT_FALSE(CutSandSound::IsPlaying());
}

TEST_F(CuttingContactTest, SoundStaysOffUntilSwitchedOn) {
  MakePlane(glm::vec3(0.0f), 4.0f, 4);
  vl::BoxCollider& cutter = MakeBox(glm::vec3(0.0f), {4.2f, 0.6f, 4.2f});
  handler->AddColliderToCheck(&cutter);
  RunStages();
  ASSERT_GT(handler->DetectAndDig(), 0);
  EXPECT_FALSE(CutSandSound::IsPlaying());  // disabled at start: the authored wiring turns it on
}

TEST_F(CuttingContactTest, ClearProgressNeverDividesByZeroNorPassesOne) {
  struct Case {
    int removed, init;
    float progress;
    bool cleared;
  };
  const Case cases[] = {{0, 0, 0.0f, false},     {1, 0, 0.0f, false},    {50, 100, 0.5f, false},
                        {99, 100, 0.99f, false}, {100, 100, 1.0f, true}, {130, 100, 1.0f, true}};
  Tutorial::SetCompleted(true);
  for (const Case& c : cases) {
    player->RemovedCellsCount = c.removed;
    player->InitCellsCount = c.init;
    EXPECT_FLOAT_EQ(player->CalculateClearProgress(), c.progress) << c.removed << " / " << c.init;
    EXPECT_EQ(player->GetIsLevelCleared(), c.cleared) << c.removed << " / " << c.init;
  }
  Tutorial::SetCompleted(false);
  player->RemovedCellsCount = player->InitCellsCount = 100;
  EXPECT_FLOAT_EQ(player->CalculateClearProgress(), 0.0f);  // nothing counts before the tutorial
  EXPECT_FALSE(player->GetIsLevelCleared());
}

TEST_F(CuttingContactTest, GeneratedPlanesReportTheirCellsToThePlayer) {
  PlaneTransformsGridGenerator& grid = MakePlane(glm::vec3(0.0f), 4.0f, 5, ResourceType::YELLOW, false);
  RunStages();  // the grid generates in its late stage
  EXPECT_EQ(grid.initCellsCount, 25);
  EXPECT_EQ(player->InitCellsCount, 25);
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

TEST_F(CuttingContactTest, AHandlerMissingItsPartsSaysWhatIsMissingOnceAndTheLevelRuns) {
  MakePlane(glm::vec3(0.0f), 4.0f, 4);
  vl::LogCapture log;
  RunStages();
  RunStages();  // a second level build
  const char* lines[] = {
      "Cutting: PlayerAdditionalCollisionHandler: collidersToCheckCells: no cutting collider, no sand is dug",
      "Cutting: PlayerAdditionalCollisionHandler: playerController: none, digging does not slow the vehicle",
      "Cutting: PlayerAdditionalCollisionHandler: _targetResourceSpawner: none, dug cells make no sand "
      "pieces"};
  for (const char* line : lines) EXPECT_EQ(log.Count(line), 1) << line;
  Step(20);  // ticks with nothing to cut
  EXPECT_EQ(player->RemovedCellsCount, 0);
}

}  // namespace
}  // namespace game::testing
