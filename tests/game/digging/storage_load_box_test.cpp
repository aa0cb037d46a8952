// The vehicle's load box: unlocking to the lifting capacity, where units go, the full and not-full events
// with the lid and the animator, the counts with reservations, and flights into cells.
#include <glm/gtc/epsilon.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/digging/inner_cell.h"
#include "game/digging/mesh_particle_dummy.h"
#include "game/digging/mesh_particles.h"
#include "game/digging/plane_transforms_grid_generator.h"
#include "game/digging/player_shovel_resources_storage.h"
#include "game/digging/resource_pools.h"
#include "game/digging/resource_transporter.h"
#include "game/ground/player_config.h"
#include "game/ground/sound_player.h"
#include "game/toolkit/animator.h"
#include "shovel_fixture.h"

namespace game::testing {
namespace {

// Drives a load box built by the fixture through its grid, storage and transporter. The capacity
// in the config decides how many cells a frame unlocks, the transporter puts units into those
// cells or refuses them, and the storage derives its counts and its full state from the result.
// Several tests therefore set the capacity and call Step before they send anything. Events, lid,
// animator and sounds are read as the visible outcome of the same changes.
class LoadBoxTest : public ShovelFixture {};

// Counts cells from the front and stops at the first blocked one. When this equals the grid's own
// unlocked count, no unlocked cell can lie behind a gap.
int UnlockedPrefix(PlaneTransformsGridGenerator& grid) {
  int n = 0;
  while (n < static_cast<int>(grid.innerCells.size()) && !grid.innerCells[static_cast<size_t>(n)]->isBlocked)
    ++n;
  return n;
}

TEST_F(LoadBoxTest, UnlocksCellsUpToTheLiftingCapacityAndNeverBlocksThemAgain) {
  struct Case {
    int capacity;
    int unlocked;  // after the next frame
  };
  // 10 x 10 cells per floor, 3 floors: 50 is floor 0 and half of floor 1.
  const Case cases[] = {{50, 50}, {80, 80}, {30, 80}, {300, 300}, {400, 300}};
  config().Lifting.MaxCapacity = cases[0].capacity;
  LoadBox box = MakeLoadBox(10, 10, 3);
  ASSERT_EQ(box.grid->innerCells.size(), 300u);
  // The cases share one box and depend on their order: 30 comes after 80 and must leave 80 cells
  // open, and 400 is cut to the 300 cells that exist.
  for (const Case& c : cases) {
    config().Lifting.MaxCapacity = c.capacity;
    Step();
    EXPECT_EQ(box.grid->GetUnlockedCellsCount(), c.unlocked) << "capacity " << c.capacity;
    EXPECT_EQ(UnlockedPrefix(*box.grid), c.unlocked)
        << "unlocked cells form a prefix, capacity " << c.capacity;
  }
}

TEST_F(LoadBoxTest, UnitsGoOnlyIntoEmptyNonBlockedCellsInCreationOrder) {
  config().Lifting.MaxCapacity = 6;
  LoadBox box = MakeLoadBox(2, 2, 3);  // 12 cells, 6 usable
  Step();
  // Five of the six unlocked cells stay usable, so the fifth unit must skip index 2, land in cell
  // 5 and already make the box full.
  box.grid->innerCells[2]->SetIsBlocked(true);  // a hole in the usable prefix
  std::vector<MeshParticleDummy*> units;
  for (int i = 0; i < 5; ++i) {
    units.push_back(&MakeUnit());
    EXPECT_TRUE(box.transporter->SendResourceDummyToStorage(*units.back(), {}, true)) << "unit " << i;
  }
  const int expectedCells[] = {0, 1, 3, 4, 5};
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(box.grid->innerCells[static_cast<size_t>(expectedCells[i])]->GetInnerObject(),
              units[static_cast<size_t>(i)]);
  EXPECT_TRUE(box.storage->GetIsFull());

  // Full: the sixth unit is refused and nothing lands in a blocked cell.
  MeshParticleDummy& extra = MakeUnit();
  EXPECT_FALSE(box.transporter->SendResourceDummyToStorage(extra, {}, false));
  // A refusal has to leave the unit as it was, neither tied to a cell nor in flight.
  EXPECT_EQ(extra.ConnectedCell(), nullptr);
  EXPECT_FALSE(extra.IsFlying());
  for (InnerCell* cell : box.grid->innerCells)
    if (cell->isBlocked) {
      EXPECT_TRUE(cell->GetIsEmpty()) << cell->name;
    }
}

TEST_F(LoadBoxTest, APieceIsNotConvertedWhenTheBoxIsFullOrTransportIsOff) {
  config().Lifting.MaxCapacity = 2;
  LoadBox box = MakeLoadBox(2, 2, 1);
  Step();
  MeshParticles& piece = MakePiece();
  // Both cells are still free here, so the refusal can only come from the switch. It is turned on
  // again before the box is filled, which leaves the full load as the only reason for the second
  // refusal.
  box.transporter->SetIsMeshParticlesTransportEnabled(false);
  EXPECT_FALSE(box.transporter->SendResourceToStorage(piece));
  EXPECT_EQ(box.storage->GetFilledCellsCount(), 0);
  box.transporter->SetIsMeshParticlesTransportEnabled(true);
  FillBox(box, 2);
  // Taken after FillBox, so the comparison covers just the refused piece.
  const size_t unitsInPlay = unitPool->InPlay().size();
  EXPECT_FALSE(box.transporter->SendResourceToStorage(piece));
  EXPECT_EQ(unitPool->InPlay().size(), unitsInPlay) << "no unit is made for a piece that has nowhere to go";
  EXPECT_TRUE(piece.gameObject().activeSelf());
}

TEST_F(LoadBoxTest, FullAndNotFullAreRaisedOnceEachWithTheLidAndTheAnimator) {
  // Recording starts before the box exists, because creating the box already raises the first
  // event.
  RecordBus({"Storage_Fulled", "Storage_Not_Fulled"});
  LoadBox box = MakeLoadBox(10, 10, 3);
  EXPECT_EQ(busLog, std::vector<std::string>{"Storage_Not_Fulled"}) << "raised at creation";
  EXPECT_FALSE(box.lid->activeSelf());
  EXPECT_EQ(box.animator->currentState(), "NormalStack");
  Step();

  // One short of the 50 usable cells: the event must come with the last unit and not before.
  FillBox(box, 49);
  EXPECT_EQ(BusCount("Storage_Fulled"), 0);
  FillBox(box, 1);
  EXPECT_EQ(BusCount("Storage_Fulled"), 1);
  EXPECT_TRUE(box.lid->activeSelf());
  EXPECT_EQ(box.animator->currentState(), "FullStack");
  // The lid is as high as the floors in use: (0.4 + 0.008) x ceil(50 / 100).
  const glm::vec3 lid = box.lid->transform().localScale();
  EXPECT_TRUE(glm::all(glm::epsilonEqual(lid, glm::vec3(2.0f, 0.408f, 3.0f), 1e-5f))) << lid.y;

  // Nothing can be added to a full load; a refused unit raises nothing.
  EXPECT_FALSE(box.transporter->SendResourceDummyToStorage(MakeUnit(), {}, true));
  EXPECT_EQ(BusCount("Storage_Fulled"), 1);

  // One unit leaves the full load: not full, once.
  MeshParticleDummy* top = box.grid->innerCells[49]->GetInnerObject();
  ASSERT_NE(top, nullptr);
  box.transporter->RemoveResourceFromStorage(*top);
  // The second one in total, as creation raised the first.
  EXPECT_EQ(BusCount("Storage_Not_Fulled"), 2);
  EXPECT_FALSE(box.lid->activeSelf());
  EXPECT_EQ(box.animator->currentState(), "NormalStack");
  // Going from 49 units to 48 does not cross the full mark, so no further event is due.
  box.transporter->RemoveResourceFromStorage(*box.grid->innerCells[48]->GetInnerObject());
  EXPECT_EQ(BusCount("Storage_Not_Fulled"), 2);
  EXPECT_TRUE(box.grid->innerCells[49]->GetIsEmpty());
  EXPECT_EQ(top->transform().parent(), nullptr) << "a removed unit goes to the scene root";
}

TEST_F(LoadBoxTest, ALoadClearedAtOnceOrGivenMoreRoomIsNoLongerFull) {
  RecordBus({"Storage_Fulled", "Storage_Not_Fulled"});
  LoadBox box = MakeLoadBox(10, 10, 3);
  Step();
  FillBox(box, 50);
  ASSERT_EQ(BusCount("Storage_Fulled"), 1);
  // The sale zone's end-of-run sweep: the cells forget their units at once, and the units (left to the
  // caller) go back to their pool.
  std::vector<MeshParticleDummy*> units = box.grid->GetAllInnerResources();
  // The units are collected first, because afterwards the cells can no longer name them.
  box.grid->ClearAllCellsInnerObjects();
  for (MeshParticleDummy* unit : units) {
    // Clearing the cells does not cut the unit's own link, so it is cut here before the unit goes
    // back to the pool; otherwise a reused unit could still point at a cell it has left.
    unit->ConnectPlaneGridCell(nullptr);
    unitPool->Return(*unit);
  }
  // No unit went out through the transporter, so the storage gets a frame to notice that it is no
  // longer full.
  Step();
  EXPECT_EQ(BusCount("Storage_Not_Fulled"), 2);
  EXPECT_FALSE(box.lid->activeSelf());

  FillBox(box, 50);
  EXPECT_EQ(BusCount("Storage_Fulled"), 2) << "the next full load is announced again";
  config().Lifting.MaxCapacity = 60;  // a lifting upgrade
  Step();
  // The 50 units stay where they are; with 60 usable cells they are no longer a full load, and ten
  // more make it full again.
  EXPECT_EQ(BusCount("Storage_Not_Fulled"), 3);
  FillBox(box, 10);
  EXPECT_EQ(BusCount("Storage_Fulled"), 3);
  const glm::vec3 lid = box.lid->transform().localScale();
  EXPECT_NEAR(lid.y, 0.408f * 1.0f, 1e-5f)
      << "60 cells still use a part of floor 0 and 1: ceil(60 / 100) = 1";
}

TEST_F(LoadBoxTest, EmptyCountsSubtractReservationsAndNeverGoNegative) {
  struct Case {
    int filled;
    int reserve;
    int clear;
    int reservedAfter;
    int emptyCounted;
    int emptyUncounted;
  };
  const Case cases[] = {
      {45, 8, 0, 8, 0, 5},    // 50 - 45 - 8 would be -3
      {0, 70, 0, 50, 0, 50},  // a reservation is capped at the usable cells
      {10, 20, 5, 15, 25, 40},
      {10, 5, 9, 0, 40, 40},  // clearing more than held leaves 0
  };
  // Each case gets a new box, so reservations do not carry over. Third case: 20 reserved less 5
  // cleared leaves 15, and 50 - 10 filled gives 40 empty cells, or 25 once the reservations are
  // subtracted.
  for (const Case& c : cases) {
    LoadBox box = MakeLoadBox(10, 10, 3);
    Step();
    FillBox(box, c.filled);
    box.storage->ReservePlacesInCount(c.reserve);
    box.storage->ClearReservedPlacesInCount(c.clear);
    EXPECT_EQ(box.storage->reservedPlaces, c.reservedAfter)
        << "filled " << c.filled << " reserve " << c.reserve;
    EXPECT_EQ(box.storage->GetEmptyCellsCount(true), c.emptyCounted) << "filled " << c.filled;
    EXPECT_EQ(box.storage->GetEmptyCellsCount(false), c.emptyUncounted) << "filled " << c.filled;
    scene().Destroy(*box.object);
    Step();
  }
}

TEST_F(LoadBoxTest, AFlyingUnitHoldsItsCellAndIsSeatedOnArrival) {
  LoadBox box = MakeLoadBox(2, 2, 1);
  config().Lifting.MaxCapacity = 4;
  Step();
  MeshParticleDummy& unit = MakeUnit(glm::vec3(0.0f, 3.0f, -4.0f));
  int callbacks = 0;
  ASSERT_TRUE(
      box.transporter->SendResourceDummyToStorage(unit, Callback<void()>([&callbacks] { ++callbacks; })));
  EXPECT_EQ(callbacks, 1) << "the callback runs when the flight starts";
  EXPECT_TRUE(unit.IsFlying());
  EXPECT_EQ(box.storage->GetFilledCellsCount(), 1) << "the cell counts as filled while the unit flies";
  InnerCell* cell = box.grid->innerCells[0];
  // The unit becomes a child of its cell when the flight starts, so arriving means reaching local
  // position zero.
  EXPECT_EQ(unit.transform().parent(), &cell->cellObj->transform());
  // The frame limit turns a unit that never lands into a failed assertion instead of an endless
  // loop.
  for (int i = 0; i < 200 && unit.IsFlying(); ++i) Step();
  ASSERT_FALSE(unit.IsFlying());
  Step();
  EXPECT_EQ(unit.ConnectedCell(), cell);
  EXPECT_TRUE(glm::all(glm::epsilonEqual(unit.transform().localPosition(), glm::vec3(0.0f), 1e-5f)));
}

TEST_F(LoadBoxTest, AUnitTakenOutWhileFlyingReleasesItsCell) {
  LoadBox box = MakeLoadBox(2, 2, 1);
  config().Lifting.MaxCapacity = 4;
  Step();
  MeshParticleDummy& unit = MakeUnit(glm::vec3(0.0f, 3.0f, -6.0f));
  ASSERT_TRUE(box.transporter->SendResourceDummyToStorage(unit));
  Step(2);
  // Guards the premise: had the unit landed within two frames, the test would be checking an
  // ordinary removal.
  ASSERT_TRUE(unit.IsFlying());
  box.transporter->RemoveResourceFromStorage(unit);
  EXPECT_TRUE(box.grid->innerCells[0]->GetIsEmpty())
      << "the cell is free again, not held by a unit that left";
  EXPECT_EQ(box.storage->GetFilledCellsCount(), 0);
  // Frames go on until any remaining flight has ended, since a late landing is what could fill the
  // cell again.
  for (int i = 0; i < 200 && unit.IsFlying(); ++i) Step();
  Step();
  EXPECT_TRUE(box.grid->innerCells[0]->GetIsEmpty()) << "the landing does not seat a unit that was taken out";
  EXPECT_EQ(unit.ConnectedCell(), nullptr);
}

TEST_F(LoadBoxTest, TheCollectSoundPlaysOncePerFrameHoweverManyUnitsAreSeated) {
  LoadBox box = MakeLoadBox(10, 10, 1);
  Step();
  FillBox(box, 5);
  EXPECT_EQ(SoundPlayer::playedCount("Resource_Collected"), 1);
  Step();
  FillBox(box, 5);
  EXPECT_EQ(SoundPlayer::playedCount("Resource_Collected"), 2);
  // There is no Step since the previous fill, so this unit belongs to the same frame and adds no
  // sound.
  FillBox(box, 1);
  EXPECT_EQ(SoundPlayer::playedCount("Resource_Collected"), 2);
}

TEST_F(LoadBoxTest, ABoxWithoutCellsReceivesNothingAndCountsAsFull) {
  config().Lifting.MaxCapacity = 0;
  // Kept so the default can be put back once the box has been through its first frame.
  const int savedDefault = config().Lifting.Capacity.DefaultValue;
  config().Lifting.Capacity.DefaultValue = 40;  // a default elsewhere does not make the box take anything
  vl::LogCapture log;
  LoadBox box = MakeLoadBox(2, 2, 1);
  Step();
  config().Lifting.Capacity.DefaultValue = savedDefault;
  EXPECT_TRUE(log.ContainsSubstring("gives a capacity of 0, the load box takes nothing"));
  // With no usable cell, zero filled out of zero counts as full, which makes senders get a
  // refusal.
  EXPECT_TRUE(box.storage->GetIsFull());
  // The box does have four cells; this count covers only the usable ones.
  EXPECT_EQ(box.storage->GetCellsCount(), 0);
  MeshParticleDummy& unit = MakeUnit();
  EXPECT_FALSE(box.transporter->SendResourceDummyToStorage(unit, {}, true));
  EXPECT_EQ(box.storage->GetFilledCellsCount(), 0);
}

}  // namespace
}  // namespace game::testing
