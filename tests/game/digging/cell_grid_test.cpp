// The cell grid: generation counts and layout, blocking and unlocking, the storage order (fill from the
// first cell, take from the top), the full test, the sand-surface counts and the report of a plane's cells
// to the level's vehicle, the two collision tests, and bad data.
#include <gtest/gtest.h>

#include <vector>

#include "digging_fixture.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/components/paintable_renderer.h"
#include "game/digging/inner_cell.h"
#include "game/digging/mesh_particle_dummy.h"
#include "game/digging/paintable_resource_plane.h"
#include "game/digging/params.h"
#include "game/digging/plane_transforms_grid_generator.h"
#include "game/digging/vehicle/player.h"
#include "game/digging/vehicle/player_logic.h"

namespace game::testing {
namespace {

// Cells are filled in creation order, so after Fill(grid, 49) indexes 0 to 48 hold a unit and
// index 49 is the first empty one.
class GridTest : public DiggingFixture {
 protected:
  // The first `count` cells take a unit each.
  void Fill(PlaneTransformsGridGenerator& grid, int count) {
    // There is no bounds check here: the grid must already be generated and hold at least `count`
    // cells. A new unit is made for each cell, since one unit cannot sit in two.
    for (int i = 0; i < count; ++i) grid.innerCells[i]->PutObjectInside(&MakeUnit(), false);
  }
};

// Creation-order indexes of the cells in a stack, in its iteration order.
std::vector<int> Indexes(const PlaneTransformsGridGenerator& grid, const CellStack& stack) {
  // Looks each cell up by address in the grid's current list. Once cells have been removed the
  // indexes shift down, and a cell that has left the grid adds nothing to the result.
  std::vector<int> out;
  for (InnerCell* cell : stack)
    for (size_t i = 0; i < grid.innerCells.size(); ++i)
      if (grid.innerCells[i] == cell) out.push_back(static_cast<int>(i));
  return out;
}

// The expected counts are per floor and per axis. The floors enter only through the total, so {10,
// 6} on 3 floors expects 10 x 6 x 3 = 180 cells.
struct CountCase {
  int densityX, densityZ;
  float multiplier;
  int minDensity, floors;
  int expectedX, expectedZ;
};

// Each axis count is density times multiplier, rounded with halves going to the even neighbour,
// then raised to minDensity if it is lower. For 20/28 that is 10 * 0.714 = 7.14, so 7, which
// already exceeds the minimum of 4.
TEST_F(GridTest, CountsFollowDensityMultiplierMinimumAndFloors) {
  const CountCase cases[] = {
      {10, 10, 1.0f, 4, 1, 10, 10},
      {10, 10, 0.3f, 4, 1, 4, 4},           // 3 per axis, raised to the minimum: 16 cells
      {10, 10, 0.25f, 1, 1, 2, 2},          // 2.5 goes to the even 2
      {10, 10, 0.75f, 1, 1, 8, 8},          // 7.5 goes to the even 8
      {10, 10, 1.25f, 1, 1, 12, 12},        // 12.5 goes to the even 12
      {10, 10, 20.0f / 28.0f, 4, 1, 7, 7},  // a stored frame rate of 20 against the critical 28
      {10, 6, 1.0f, 4, 3, 10, 6},
      {2, 2, 1.0f, 4, 2, 4, 4},  // no upper bound, but the minimum lifts small densities
      {30, 30, 1.5f, 4, 1, 45, 45},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.densityX << "x" << c.densityZ << " x" << c.multiplier << " min "
                                      << c.minDensity << " floors " << c.floors);
    // Every case gets a new grid, so neither the multiplier nor cells of an earlier case carry
    // over. The fields below are set before GenerateGrid because the counts are worked out there.
    auto& grid = MakeGrid({8, 8}, c.densityX, c.densityZ);
    grid.minDensity = c.minDensity;
    grid.floorsCount = c.floors;
    grid.SetDensityMultiplier(c.multiplier);
    grid.GenerateGrid();
    EXPECT_EQ(grid.CountX(), c.expectedX);
    EXPECT_EQ(grid.CountZ(), c.expectedZ);
    // The total is stored separately from the list. The two agree right after generation, but
    // initCellsCount is the starting number, while innerCells shrinks when cells are removed.
    EXPECT_EQ(grid.initCellsCount, c.expectedX * c.expectedZ * c.floors);
    EXPECT_EQ(static_cast<int>(grid.innerCells.size()), grid.initCellsCount);
    EXPECT_TRUE(grid.isGenerated);
  }
}

TEST_F(GridTest, CellsStepFromTheNegativeEdgeRowsAlongXColumnsAlongZFloorsUpwards) {
  // The plane's position is the middle of the grid: with extents of 2 m the first cell lies at (10
  // - 2, 1, 20 - 2) = (8, 1, 18).
  auto& grid = MakeGrid({4, 4}, 4, 4, glm::vec3(10, 1, 20));  // extents 2 x 2, steps of 1 m
  grid.floorsCount = 2;
  grid.floorsOffset = 0.5f;
  grid.GenerateGrid();
  ASSERT_EQ(grid.innerCells.size(), 32u);
  const InnerCell& first = *grid.innerCells[0];
  EXPECT_EQ(first.name, "InnerCell_floor_0_x_0_y_0");
  EXPECT_EQ(first.cellObj->name(), first.name);
  // Cells hang below the plane object itself, so they follow it when it moves.
  EXPECT_EQ(first.cellObj->transform().parent(), &grid.targetPlaneTrans->transform());
  EXPECT_NEAR(glm::distance(first.position(), glm::vec3(8, 1, 18)), 0.0f, 1e-5f);
  // Index 6 is row * 4 + column = 1 * 4 + 2. One row step along X and two column steps along Z
  // lead from (8, 1, 18) to (9, 1, 20).
  const InnerCell& seventh = *grid.innerCells[6];  // row 1, column 2: the inner loop runs over columns
  EXPECT_EQ(seventh.row, 1);
  EXPECT_EQ(seventh.col, 2);
  // The name puts the column after "x" and the row after "y", although it is the row that steps
  // along the X axis. Take row and col from the fields rather than reading them off the name.
  EXPECT_EQ(seventh.name, "InnerCell_floor_0_x_2_y_1");
  EXPECT_NEAR(glm::distance(seventh.position(), glm::vec3(9, 1, 20)), 0.0f, 1e-5f);
  // Index 31 is floor 1, row 3, column 3: three steps of 1 m from the first cell on both axes, and
  // one floorsOffset of 0.5 m upwards.
  const InnerCell& last = *grid.innerCells.back();  // one step short of the +extent edge
  EXPECT_EQ(last.floorNum, 1);
  EXPECT_NEAR(glm::distance(last.position(), glm::vec3(11, 1.5f, 21)), 0.0f, 1e-5f);
  // The lookup without a floor takes the row first and then the column, and finds the cell on the
  // ground floor.
  EXPECT_EQ(grid.GetCellWithColInRow(1, 2), &seventh);
  // Floor 1, row 1, column 2 is 16 + 4 + 2 = 22, as one floor holds 16 cells. A floor that does
  // not exist gives null, so callers have to check the result.
  EXPECT_EQ(grid.GetCellWithFloorColInRow(1, 1, 2), grid.innerCells[22]);
  EXPECT_EQ(grid.GetCellWithFloorColInRow(2, 0, 0), nullptr);
}

TEST_F(GridTest, UnequalCountsStillCoverTheMeshRectangle) {
  // The X density sets the number of columns, which run over Z, and the Z density the number of
  // rows, which run over X. Pairing a count with the other side's length would give steps of 2 m
  // and 0.5 m here.
  auto& grid = MakeGrid({8, 4}, 4, 8);  // 8 rows over X (8 m), 4 columns over Z (4 m): 1 m steps both ways
  grid.GenerateGrid();
  ASSERT_EQ(grid.innerCells.size(), 32u);
  const InnerCell& last = *grid.innerCells.back();
  EXPECT_EQ(last.row, 7);
  EXPECT_EQ(last.col, 3);
  // The first cell is at (-4, 0, -2); 7 row steps and 3 column steps of 1 m give (3, 0, 1).
  EXPECT_NEAR(glm::distance(last.position(), glm::vec3(3, 0, 1)), 0.0f, 1e-5f);
}

TEST_F(GridTest, ExtentComesFromAScaledChildMeshOrAPaintablePlaneWithoutScalingTheCells) {
  auto& boxed = MakeGrid({2, 3}, 2, 2, glm::vec3(0), /*meshOnChild=*/true);
  // Lowers the minimum so that it cannot lift the density of 2 per axis, which keeps the count at
  // 2 x 2.
  boxed.minDensity = 1;
  boxed.GenerateGrid();
  ASSERT_EQ(boxed.innerCells.size(), 4u);
  // Half of the 2 x 3 m mesh is 1 and 1.5 m, so the size comes from the scaled child although the
  // plane object has scale 1.
  EXPECT_NEAR(glm::distance(boxed.innerCells[0]->position(), glm::vec3(-1, 0, -1.5f)), 0.0f, 1e-5f);
  EXPECT_EQ(boxed.innerCells[0]->cellObj->transform().lossyScale(), glm::vec3(1.0f))
      << "units seated in cells keep their own scale";

  // The second source of a size: this object is not scaled, and its 6 x 4 m come from planeSize,
  // which gives half extents of 3 and 2.
  vl::GameObject& painted = scene().CreateGameObject("Painted");
  auto& surface = painted.AddComponent<vl::PaintableRenderer>();
  surface.planeSize = glm::vec2(6, 4);
  auto& grid = painted.AddComponent<PlaneTransformsGridGenerator>();
  grid.targetPlaneTrans = &painted;
  // The same field takes a paintable surface as well as a mesh renderer.
  grid.targetPlaneMeshFilter = &surface;
  grid.cellsDensityX = grid.cellsDensityZ = 4;
  grid.GenerateGrid();
  EXPECT_NEAR(glm::distance(grid.innerCells[0]->position(), glm::vec3(-3, 0, -2)), 0.0f, 1e-5f);
}

TEST_F(GridTest, BlockingLeavesAPrefixAvailableAndUnlockingExtendsIt) {
  auto& grid = MakeGrid({4, 4}, 10, 10);
  // 10 x 10 x 3 gives 300 cells. The 50 available ones are the first half of the ground floor,
  // because creation order finishes a floor before it starts the next.
  grid.floorsCount = 3;
  grid.isHaveBlockedCells = true;
  grid.initAvailableCellsCount = 50;
  grid.GenerateGrid();
  ASSERT_EQ(grid.innerCells.size(), 300u);
  for (int i = 0; i < 300; ++i) ASSERT_EQ(grid.innerCells[i]->isBlocked, i >= 50) << "cell " << i + 1;
  EXPECT_EQ(grid.GetUnlockedCellsCount(), 50);
  // The flag says whether blocked cells are counted too.
  EXPECT_EQ(grid.GetAllCellsCount(false), 50);
  EXPECT_EQ(grid.GetAllCellsCount(true), 300);

  struct UnlockCase {
    int count, expectedUnlocked;
  };
  // The steps build on each other: zero and negative counts change nothing, 50 + 30 = 80, and
  // asking for 1000 stops at the 300 that exist. The last step shows that unlocking an open grid
  // is harmless.
  const UnlockCase steps[] = {{0, 50}, {-5, 50}, {30, 80}, {1000, 300}, {10, 300}};
  for (const UnlockCase& s : steps) {
    grid.UnlockCellsInCount(s.count);
    EXPECT_EQ(grid.GetUnlockedCellsCount(), s.expectedUnlocked) << "after unlocking " << s.count;
    // Checks every cell and not just the count, since the available cells must stay one unbroken
    // run from index 0.
    for (int i = 0; i < 300; ++i) ASSERT_EQ(grid.innerCells[i]->isBlocked, i >= s.expectedUnlocked);
  }
}

TEST_F(GridTest, FullMeansNoAvailableCellIsEmpty) {
  auto& grid = MakeGrid({4, 4}, 10, 10);
  grid.floorsCount = 3;
  grid.isHaveBlockedCells = true;
  grid.initAvailableCellsCount = 50;
  grid.GenerateGrid();
  // Leaves exactly one available cell empty, index 49, so the next unit decides the answer.
  Fill(grid, 49);
  EXPECT_FALSE(grid.GetIsFull());
  grid.innerCells[49]->PutObjectInside(&MakeUnit(), false);
  EXPECT_TRUE(grid.GetIsFull()) << "the 250 blocked cells are empty and do not count";
  // A gap in the middle is enough to end the full state; it does not matter where the empty cell
  // lies.
  grid.innerCells[10]->RemoveInnerObj();
  EXPECT_FALSE(grid.GetIsFull());

  // With no available cell at all there is none that could be empty, so the grid counts as full
  // and nothing is offered to it.
  auto& allBlocked = MakeGrid({4, 4}, 2, 2);
  allBlocked.minDensity = 1;
  allBlocked.isHaveBlockedCells = true;
  allBlocked.initAvailableCellsCount = 0;
  allBlocked.GenerateGrid();
  EXPECT_TRUE(allBlocked.GetIsFull());

  // GenerateGrid is not called here, so the cell list is empty and the test for an empty cell
  // finds none.
  auto& empty = MakeGrid({4, 4}, 2, 2);
  EXPECT_TRUE(empty.GetIsFull()) << "a grid without cells takes nothing";
}

// `filled` is the number of units in the grid when the case runs, taken from cell 0 upwards.
// `onlyEmpty` asks for empty cells instead of filled ones.
struct TopCase {
  const char* what;
  int filled;
  int count;
  bool onlyEmpty;
  std::vector<int> expected;  // creation-order indexes, in iteration order
};

// The walk starts at the last cell, passes over blocked cells and cells of the wrong kind, and
// stops at `count`. For three empty cells it skips 299 to 50 and meets 49, 48, 47; the stack then
// yields 47 first.
TEST_F(GridTest, CellsFromTopWalkDownFromTheLastCellAndIterateUpwards) {
  const TopCase cases[] = {
      {"5 filled of 12 filled", 12, 5, false, {7, 8, 9, 10, 11}},  // cells 8 to 12, from cell 8 upward
      {"more than are filled", 12, 20, false, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
      {"empty ones skip the blocked top", 12, 3, true, {47, 48, 49}},
      {"zero", 12, 0, false, {}},
      {"negative", 12, -2, true, {}},
      {"nothing filled", 0, 4, false, {}},
  };
  auto& grid = MakeGrid({4, 4}, 10, 10);
  grid.floorsCount = 3;
  grid.isHaveBlockedCells = true;
  grid.initAvailableCellsCount = 50;
  grid.GenerateGrid();
  // The cases share one grid, and this tracks how many units it holds between them.
  int filled = 0;
  for (const TopCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Brings the grid to the fill level of the case: this loop adds the missing units, the next
    // one takes out the surplus. The last case empties the 12 cells that the earlier ones used.
    for (; filled < c.filled; ++filled) grid.innerCells[filled]->PutObjectInside(&MakeUnit(), false);
    for (int i = c.filled; i < filled; ++i) grid.innerCells[i]->RemoveInnerObj();
    filled = c.filled;
    EXPECT_EQ(Indexes(grid, grid.GetCellsFromTopInCount(c.count, c.onlyEmpty)), c.expected);
  }
  // A blocked cell that holds a unit is never handed out.
  grid.innerCells[200]->PutObjectInside(&MakeUnit(), false);
  // The last case left the other cells empty, so the unit in blocked cell 200 is the only one in
  // the grid, and the request for filled cells still comes back empty.
  EXPECT_EQ(Indexes(grid, grid.GetCellsFromTopInCount(1, false)), std::vector<int>{});
  // The flag decides whether blocked cells count: the same unit gives 0 without them and 1 with
  // them.
  EXPECT_EQ(grid.GetFilledCellsCount(false), 0);
  EXPECT_EQ(grid.GetFilledCellsCount(true), 1);
  EXPECT_EQ(grid.GetAllFilledCells(true).size(), 1u);
  EXPECT_EQ(grid.GetAllInnerResources().size(), 1u) << "blocked cells' units are listed too";
}

TEST_F(GridTest, TheTopStackIsOneSharedBufferThatNeverGrowsWithinItsCapacity) {
  auto& a = MakeGrid({4, 4}, 10, 10);
  a.GenerateGrid();
  auto& b = MakeGrid({4, 4}, 10, 10);
  b.GenerateGrid();
  CellStack& first = a.GetCellsFromTopInCount(3, true);
  // This call refills the buffer that `first` refers to, even though it goes to another grid. A
  // result has to be used or copied before the next request to any grid.
  CellStack& second = b.GetCellsFromTopInCount(2, true);
  EXPECT_EQ(&first, &second);
  // The count is 2 and not 5: the buffer is emptied before it is filled again.
  EXPECT_EQ(second.Count(), 2);
  EXPECT_GE(second.capacity(), static_cast<size_t>(PlaneTransformsGridGenerator::kGetBufferCapacity));
}

TEST_F(GridTest, SandSurfaceCountsRemovedCellsAndClearsUnits) {
  auto& grid = MakeGrid({4, 4}, 12, 10);
  grid.GenerateGrid();
  ASSERT_EQ(grid.initCellsCount, 120);
  CellStack dug(100);
  // Takes cells 0, 4, 8 and so on up to 116, so the removed cells are spread over the whole list
  // rather than forming one block.
  for (int i = 0; i < 30; ++i) dug.Push(grid.innerCells[i * 4]);
  // Removal takes the cells out of innerCells and adds them to the collided count: 120 - 30 leaves
  // 90.
  grid.RemoveCells(dug);
  EXPECT_EQ(grid.GetCollidedCellsCount(), 30);
  EXPECT_EQ(grid.innerCells.size(), 90u);
  // Cell 0 was removed, so the former index 1, row 0 and column 1, has moved to the front.
  EXPECT_EQ(grid.innerCells[0]->name, "InnerCell_floor_0_x_1_y_0") << "the order of the others is kept";
  grid.RemoveCell(dug.Peek());  // already gone: nothing changes
  EXPECT_EQ(grid.GetCollidedCellsCount(), 30);

  // Fill works on the shortened list, so these are the first five cells that are left.
  Fill(grid, 5);
  grid.ClearAllCellsInnerObjects();
  EXPECT_EQ(grid.GetFilledCellsCount(true), 0);
}

TEST_F(GridTest, TextDumpShowsBlockedFilledEmptyAndMissingCells) {
  auto& grid = MakeGrid({4, 4}, 2, 2);
  grid.minDensity = 1;
  grid.isHaveBlockedCells = true;
  // Gives each of the four cells a different state: index 0 is filled, 1 is removed, 2 is empty
  // and available, 3 is blocked.
  grid.initAvailableCellsCount = 3;
  grid.GenerateGrid();
  grid.innerCells[0]->PutObjectInside(&MakeUnit(), false);
  grid.RemoveCell(grid.innerCells[1]);
  // The capture has to exist before the dump is written, as the test reads the text from it.
  vl::LogCapture log;
  grid.DisplayInConsole();
  EXPECT_TRUE(log.Contains("Visualize grid : Plane"));
  // One line per row: "+" is filled, "." a removed cell, "o" empty and "x" blocked. The removed
  // cell keeps its place, so the columns stay aligned.
  EXPECT_TRUE(log.Contains("\n---- Floor 0 ----\n +  . \n o  x \n"));
}

// ---- Reporting a sand plane's cells to the vehicle ------------------------------------------------------

class GridReportTest : public DiggingFixture {
 protected:
  // The link from PlayerLogic to the Player is set before EndConstruction, so it is in place when
  // construction of the level completes.
  GridReportTest() {
    scene().BeginConstruction();
    vl::GameObject& level = scene().CreateGameObject("Level");
    player = &level.AddComponent<Player>();
    level.AddComponent<PlayerLogic>()._player = player;
    scene().EndConstruction();
  }
  // The minimum of 0 lets a density of 0 really give no cells. Having a paintableResourcePlane is
  // what makes the grid count as level sand.
  PlaneTransformsGridGenerator& SandGrid(int density) {
    auto& grid = MakeGrid({4, 4}, density, density);
    grid.minDensity = 0;
    grid.paintableResourcePlane = &grid.gameObject().AddComponent<PaintableResourcePlane>();
    return grid;
  }
  Player* player = nullptr;
};

TEST_F(GridReportTest, BothStartPathsAddTheirCellsOnceEvenWhenTheStagesRunAgain) {
  auto& direct = SandGrid(5);
  direct.isStartDelayDisabled = true;
  auto& routine = SandGrid(4);
  auto& storage = MakeGrid({4, 4}, 3, 3);  // no sand plane: a load box is not level sand
  storage.minDensity = 1;
  for (auto* g : {&direct, &routine, &storage}) g->LateStartAsync();
  // The two sand grids add 25 and 16 cells during the call itself, before any frame runs. The 9
  // cells of the storage grid are left out.
  EXPECT_EQ(player->InitCellsCount, 25 + 16);
  EXPECT_TRUE(direct.GetIsReadyToUpdate());
  // Gives the start path with the delay frames to run in before the stage is repeated.
  Step(2);
  for (auto* g : {&direct, &routine, &storage}) g->LateStartAsync();  // the next level build's late stage
  Step(2);
  EXPECT_EQ(player->InitCellsCount, 25 + 16);
  EXPECT_EQ(routine.initCellsCount, 16) << "a grid that stands is not rebuilt under its units";
}

TEST_F(GridReportTest, ALevelWithoutSandCellsClearsNothing) {
  // Density and minimum are both 0, so generation reports the error and the vehicle gets nothing
  // to add.
  auto& grid = SandGrid(0);
  vl::LogCapture log;
  grid.isStartDelayDisabled = true;
  grid.LateStartAsync();
  EXPECT_TRUE(log.ContainsSubstring("densities must be above 0"));
  EXPECT_EQ(player->InitCellsCount, 0);
  // One removed cell against a total of 0 must give 0 and not a division by zero. At the other
  // end, 130 of 120 would be 1.08 and is held at 1.
  player->RemovedCellsCount = 1;
  EXPECT_EQ(ClearFraction(player->RemovedCellsCount, player->InitCellsCount), 0.0f);
  EXPECT_EQ(ClearFraction(130, 120), 1.0f) << "never above the whole";
}

// ---- Bad data
// ----------------------------------------------------------------------------------------------

TEST_F(GridTest, BadDataIsNamedAndGivesNoCells) {
  struct BadCase {
    const char* what;
    // A plain function pointer, so the lambdas below cannot capture anything and work on the grid
    // they are given.
    void (*spoil)(PlaneTransformsGridGenerator&);
    const char* message;
  };
  const BadCase cases[] = {
      {"no mesh", [](PlaneTransformsGridGenerator& g) { g.targetPlaneMeshFilter.Reset(); },
       "PlaneTransformsGridGenerator 'Plane': targetPlaneMeshFilter: no mesh to lay the grid over"},
      {"no plane", [](PlaneTransformsGridGenerator& g) { g.targetPlaneTrans.Reset(); },
       "PlaneTransformsGridGenerator 'Plane': targetPlaneTrans: no plane to lay the grid over; no cells"},
      {"flat mesh",
       [](PlaneTransformsGridGenerator& g) {
         // Scale 0 on X alone is enough: one side without length leaves no area to spread cells
         // over.
         g.targetPlaneTrans->transform().SetLocalScale({0, 1, 1});
       },
       "PlaneTransformsGridGenerator 'Plane': targetPlaneMeshFilter: the mesh of 'Plane' has zero extent; no "
       "cells"},
      {"no floors", [](PlaneTransformsGridGenerator& g) { g.floorsCount = 0; },
       "PlaneTransformsGridGenerator 'Plane': floorsCount 0: no floors, no cells"},
      {"no density, no minimum",
       [](PlaneTransformsGridGenerator& g) {
         // Both have to be 0, because a minimum above 0 would lift the missing density. The Z
         // density stays at 10, hence "0 x 10" in the message.
         g.cellsDensityX = 0;
         g.minDensity = 0;
       },
       "PlaneTransformsGridGenerator 'Plane': 0 x 10 cells per floor (densities and minDensity): no cells"},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto& grid = MakeGrid({4, 4}, 10, 10);
    c.spoil(grid);
    vl::LogCapture log;
    grid.GenerateGrid();
    EXPECT_TRUE(log.Contains(c.message)) << (log.Entries().empty() ? "" : log.Entries().back().text);
    EXPECT_TRUE(grid.innerCells.empty());
    EXPECT_EQ(grid.initCellsCount, 0);
    // A failed grid still reports itself as generated, with no cells, so waiting code must not
    // take the flag as proof that cells exist.
    EXPECT_TRUE(grid.isGenerated) << "a plane that failed does not hold up the planes that wait for all";
    EXPECT_TRUE(grid.GetIsFull());
  }
}

// ---- Collision tests
// ---------------------------------------------------------------------------------------

TEST_F(GridTest, DistanceTestLatchesWithinTheParamsDistance) {
  auto& grid = MakeGrid({4, 4}, 4, 4);
  grid.GenerateGrid();
  InnerCell& cell = *grid.innerCells[0];  // at (-2, 0, -2)
  vl::GameObject& probe = scene().CreateGameObject("Probe");
  struct DistanceCase {
    float dx;
    float limit;  // 0: no Params (the default 1.92)
    bool latched;
  };
  // The default of 1.92 is tested on both sides, with 1.95 outside and 1.9 inside. With the limit
  // at 1.0 the distance of 1.5 no longer latches, so the value really comes from Params.
  const DistanceCase cases[] = {{1.95f, 0, false}, {1.9f, 0, true}, {1.5f, 1.0f, false}, {0.9f, 1.0f, true}};
  for (const DistanceCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.dx << " within " << c.limit);
    // Without this reset, a cell latched by one case would answer true in the next whatever the
    // distance.
    cell.isCollidedWithSomething = false;
    vl::GameObject* tuning = nullptr;
    if (c.limit > 0) {
      tuning = &scene().CreateGameObject("Tuning");
      tuning->AddComponent<Params>().collideDistWithGenCells = c.limit;
    }
    probe.transform().SetPosition(cell.position() + glm::vec3(c.dx, 0, 0));
    EXPECT_EQ(cell.GetIsCollidedWithTrans(probe.transform()), c.latched);
    // Removes the tuning before the next case, and the step below lets the removal take effect, so
    // that two Params never compete.
    if (tuning) scene().Destroy(*tuning);
    Step();
  }
  probe.transform().SetPosition(glm::vec3(100));
  EXPECT_TRUE(cell.GetIsCollidedWithTrans(probe.transform())) << "a latched cell stays latched";
}

TEST_F(GridTest, ContainmentTestLatchesCellsInsideAnyColliderOnly) {
  auto& grid = MakeGrid({4, 4}, 4, 4);  // cells at x, z in {-2, -1, 0, 1}
  grid.GenerateGrid();
  // A vehicle body at z = -6 with a cutter box 1.5 m deep at its front (centred at z = -1, x = 0): the
  // body's centre of mass lies well behind the cutter.
  vl::GameObject& vehicle = scene().CreateGameObject("Vehicle");
  vehicle.transform().SetPosition(glm::vec3(0, 0, -6));
  auto& body = vehicle.AddComponent<vl::Rigidbody>();
  // Kinematic, so the body stays where it is put while physics steps.
  body.SetIsKinematic(true);
  vehicle.AddComponent<vl::BoxCollider>();
  vl::GameObject& cutterObject = scene().CreateGameObject("Cutter", &vehicle.transform());
  cutterObject.transform().SetLocalPosition(glm::vec3(0, 0, 5));
  auto& cutter = cutterObject.AddComponent<vl::BoxCollider>();
  cutter.SetSize(glm::vec3(1.5f, 1.0f, 1.5f));
  cutter.SetIsTrigger(true);
  // The colliders were just created and moved; a physics step has to run before the containment
  // test can rely on their poses.
  Step();
  // Only the cutter is handed over. The body's own box is left out, so it cannot latch cells.
  std::vector<vl::Collider*> cutters{&cutter};
  std::vector<int> latched;
  // Each cell is tested once and keeps its own latch, so the list holds the cells inside at this
  // pose.
  for (size_t i = 0; i < grid.innerCells.size(); ++i)
    if (grid.innerCells[i]->CheckCollisionForColliders(cutters)) latched.push_back(static_cast<int>(i));
  // Inside the box x, z in [-0.75, 0.75] x [-1.75, -0.25]: (0, -1) only. (-2 .. 1 rows along x: row 2 is
  // x = 0; column 1 is z = -1.) The cells between the cutter and the body's centre are outside both.
  EXPECT_EQ(latched, std::vector<int>{9});
  // Drives the cutter far away: cell 9 must answer from its latch now, not from a new containment
  // test.
  vehicle.transform().SetPosition(glm::vec3(50, 0, 50));
  Step();
  EXPECT_TRUE(grid.innerCells[9]->CheckCollisionForColliders(cutters)) << "latched for good";
  // With no colliders to test, a cell that has not latched stays free.
  EXPECT_FALSE(grid.innerCells[0]->CheckCollisionForColliders(std::vector<vl::Collider*>{}));
  scene().Destroy(*grid.innerCells[1]->cellObj);
  Step();
  EXPECT_FALSE(grid.innerCells[1]->CheckCollisionForColliders(cutters)) << "a cell whose object is gone";
}

TEST_F(GridTest, ShapeCollidersDecideWhereCellsAreMadeAndServeGenerationOnly) {
  auto& grid = MakeGrid({4, 4}, 4, 4, glm::vec3(0), /*meshOnChild=*/true);  // an unscaled plane object
  // With this flag a cell is made only where the shape under collidersHolderTrans lies below its
  // position, so the result may have fewer cells than the densities give.
  grid.isNeedCheckInnerColliders = true;
  vl::GameObject& holder = scene().CreateGameObject("Shape", &grid.transform());
  grid.collidersHolderTrans = &holder;
  // The shape covers x < 0 (rows 0 and 1); a foreign roof above row 0 hides it there.
  vl::GameObject& half = scene().CreateGameObject("Half", &holder.transform());
  // The box spans x from -2.5 to -0.5 and z from -2.25 to 2.25, with its top at y = 0. That covers
  // the cells at x = -2 and x = -1 in all four columns.
  half.transform().SetLocalPosition(glm::vec3(-1.5f, -0.1f, 0));
  auto& shape = half.AddComponent<vl::BoxCollider>();
  shape.SetSize(glm::vec3(2.0f, 0.2f, 4.5f));
  vl::GameObject& sensor = scene().CreateGameObject("Sensor", &holder.transform());
  auto& trigger = sensor.AddComponent<vl::BoxCollider>();
  trigger.SetIsTrigger(true);
  trigger.SetSize(glm::vec3(0.1f));
  sensor.transform().SetLocalPosition(glm::vec3(5, 5, 5));
  // Not a child of the holder, so it does not belong to the shape. It spans x from -2.25 to -1.75
  // and covers row 0 alone.
  vl::GameObject& roof = scene().CreateGameObject("Roof");
  roof.transform().SetPosition(glm::vec3(-2, 1, 0));
  roof.AddComponent<vl::BoxCollider>().SetSize(glm::vec3(0.5f, 0.2f, 5.0f));
  // Lets physics take in the new colliders, as generation queries them.
  Step();
  grid.GenerateGrid();
  ASSERT_EQ(grid.innerCells.size(), 4u) << "row 1 only";
  for (InnerCell* cell : grid.innerCells) EXPECT_EQ(cell->row, 1);
  // The solid shape collider is switched off once the cells exist, so it cannot get in the way of
  // play. The trigger below the same holder is left on.
  EXPECT_FALSE(shape.enabled());
  EXPECT_TRUE(trigger.enabled());
}

}  // namespace
}  // namespace game::testing
