// The load box in the scene snapshot: what is captured, and a restore that refills the box in its own order.
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/digging/inner_cell.h"
#include "game/digging/mesh_particle_dummy.h"
#include "game/digging/plane_transforms_grid_generator.h"
#include "game/digging/player_shovel_resources_storage.h"
#include "game/digging/resource_transporter.h"
#include "game/ground/player_config.h"
#include "game/persistence/object_savers.h"
#include "shovel_fixture.h"

namespace game::testing {
namespace {

// Saves a small load box to a list of cell records and restores it from such lists. Capturing
// reads the filled cells directly, while RestoreState only marks the restore as pending and the
// units appear some frames later, so the tests must Step before they look at the box. The fixture
// opens all 12 cells, which makes the cell count the only limit on a restore.
class StorageSavingTest : public ShovelFixture {
 protected:
  StorageSavingTest() {
    // Set before the box is built and stepped, so that every cell is unlocked when a test begins.
    config().Lifting.MaxCapacity = 12;
    box = MakeLoadBox(2, 2, 3);  // 12 cells
    saver = &box.object->AddComponent<PlayerResourceStorageSaving>();
    Step();
  }
  LoadBox box;
  PlayerResourceStorageSaving* saver = nullptr;
};

TEST_F(StorageSavingTest, CapturesEveryFilledCellWithItsUnitsTypeColourAndPlace) {
  for (int i = 0; i < 3; ++i) {
    MeshParticleDummy& unit = MakeUnit();
    // Type and red value differ from unit to unit, and the type is shifted by 2 from the index, so
    // swapped records or a stored index in place of the type would be noticed.
    unit.SetupByTypeAndColor(static_cast<ResourceType>(i + 2), glm::vec4(0.1f * i, 0.5f, 0.25f, 1.0f));
    ASSERT_TRUE(box.transporter->SendResourceDummyToStorage(unit, {}, true));
  }
  std::vector<InnerCellInfo> cells;
  ASSERT_TRUE(FromList(saver->CaptureState(), cells));
  ASSERT_EQ(cells.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const InnerCell& cell = *box.grid->innerCells[static_cast<std::size_t>(i)];
    EXPECT_EQ(cells[i].resType, i + 2);
    EXPECT_FLOAT_EQ(cells[i].targetColor.r, 0.1f * i);
    EXPECT_EQ(cells[i].row, cell.row);
    EXPECT_EQ(cells[i].col, cell.col);
    EXPECT_EQ(cells[i].floorNum, cell.floorNum);
  }
}

TEST_F(StorageSavingTest, TenRecordsFillTenCellsInTheStoragesOrderWhateverCellsWereSaved) {
  std::vector<InnerCellInfo> saved;
  // Types run from 0 to 9 in record order, which lets the check below tell which record ended up
  // in which cell. The rows run backwards, so a restore that followed the saved places could not
  // pass.
  for (int i = 0; i < 10; ++i)
    saved.push_back({i % 26, {1, 0, 0, 1}, 9 - i, 7, 2});  // places that do not exist
  vl::LogCapture log;
  saver->RestoreState(ToList(saved));
  EXPECT_TRUE(saver->IsRestorePending());
  Step(2);
  EXPECT_EQ(box.storage->GetFilledCellsCount(), 0) << "the restore waits for the third end of frame";
  Step();
  EXPECT_FALSE(saver->IsRestorePending());
  EXPECT_EQ(box.storage->GetFilledCellsCount(), 10);
  for (int i = 0; i < 10; ++i) {
    const MeshParticleDummy* unit = box.grid->innerCells[static_cast<std::size_t>(i)]->GetInnerObject();
    ASSERT_NE(unit, nullptr) << "cell " << i;
    EXPECT_EQ(static_cast<int>(unit->Type()), i);
  }
  EXPECT_FALSE(log.Contains("Saving.PlayerResourceStorage.RestoringError"));
}

TEST_F(StorageSavingTest, MoreSavedUnitsThanCellsOrABadTypeEndWithTheErrorText) {
  const struct {
    const char* name;
    std::vector<InnerCellInfo> saved;
    int filled;
  } cases[] = {
      {"more units than cells", std::vector<InnerCellInfo>(15, InnerCellInfo{1, {1, 1, 1, 1}, 0, 0, 0}), 12},
      {"a type that does not exist", {{1, {1, 1, 1, 1}, 0, 0, 0}, {99, {1, 1, 1, 1}, 0, 0, 0}}, 1},
  };
  // A failed restore keeps what it seated before the error: 15 records fill the 12 cells and then
  // run out of room, and type 99 stops the second list after one unit.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both cases use the same box, so the 12 units left by the first must go before the second can
    // count to 1.
    for (InnerCell* cell : box.grid->innerCells) {
      if (MeshParticleDummy* unit = cell->GetInnerObject()) box.transporter->RemoveResourceFromStorage(*unit);
    }
    // A new capture for each case, so the first error text cannot satisfy the second check.
    vl::LogCapture log;
    saver->RestoreState(ToList(c.saved));
    Step(3);
    EXPECT_EQ(box.storage->GetFilledCellsCount(), c.filled);
    EXPECT_TRUE(log.Contains("Saving.PlayerResourceStorage.RestoringError"));
  }
}

}  // namespace
}  // namespace game::testing
