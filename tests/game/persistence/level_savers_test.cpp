// The savers of the level's lists and of the load box: what they capture, their delayed restores, and the
// error texts of restores that do not fit the level.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/storage/preferences_store.h"
#include "game/digging/vehicle/player.h"
#include "game/flow/custom_level_holder.h"
#include "game/ground/player_info_stats.h"
#include "game/meta/chest_with_gold.h"
#include "game/meta/collection_item_piece.h"
#include "game/meta/item_spawner.h"
#include "game/meta/level_handler.h"
#include "game/persistence/level_list_savers.h"
#include "game/zones/zone_locker.h"
#include "game/zones/zone_saler.h"
#include "support/engine_fixture.h"

namespace game {
namespace {

// A small level for the savers: three zones, two chests and two loose collection pieces, all
// listed in the LevelHandler, plus one piece hidden in the first chest. The CustomLevelHolder ties
// the player and the level together. The scene owns the objects, so the pointers kept here are
// only good until it is unloaded.
class LevelSaversTest : public vl::testing::EngineFixture {
 protected:
  LevelSaversTest() : store(vl::PreferencesStore::OpenInMemory()) {
    engine.Provide<vl::PreferencesStore>(store.get());
    vl::Scene& s = scene();
    level = &s.CreateGameObject("Level");
    handler = &level->AddComponent<LevelHandler>();
    player = &level->AddComponent<Player>();
    player->InfoStats = stats = &level->AddComponent<PlayerInfoStats>();
    for (int i = 0; i < 3; ++i) {
      vl::GameObject& zone = s.CreateGameObject("Zone" + std::to_string(i), &level->transform());
      ZoneLocker& locker = zone.AddComponent<ZoneLocker>();
      locker.lockerId = "zone" + std::to_string(i);
      locker.zoneSaler = &zone.AddComponent<ZoneSaler>();
      // The locker and its saler refer to each other, so both links are set by hand here.
      locker.zoneSaler->zoneLocker = &locker;
      handler->ZonesLockers.push_back(&locker);
    }
    for (int i = 0; i < 2; ++i) {
      ChestWithGold& chest =
          s.CreateGameObject("Chest" + std::to_string(i), &level->transform()).AddComponent<ChestWithGold>();
      handler->ChestWithGolds.push_back(&chest);
    }
    // The first chest throws a collection piece when opened.
    vl::GameObject& spawner = s.CreateGameObject("Spawner", &handler->ChestWithGolds[0]->transform());
    vl::GameObject& inChest = s.CreateGameObject("PieceInChest", &spawner.transform());
    inChest.AddComponent<CollectionItemPiece>();
    inChest.SetActive(false);
    // The piece serves as an inactive template and is not in CollectionItemPieces, so the pieces'
    // own saved list never covers it. It can only be counted through its chest.
    spawner.AddComponent<ItemSpawner>().spawnTemplate = &inChest;
    for (int i = 0; i < 2; ++i) {
      handler->CollectionItemPieces.push_back(
          &s.CreateGameObject("Piece" + std::to_string(i), &level->transform())
               .AddComponent<CollectionItemPiece>());
    }
    vl::GameObject& savers = s.CreateGameObject("Savers", &level->transform());
    zonesSaving = &savers.AddComponent<ZonesSaving>();
    chestsSaving = &savers.AddComponent<ChestsSaving>();
    piecesSaving = &savers.AddComponent<CollectionPiecesSaving>();
    CustomLevelHolder& holder = s.CreateGameObject("Holder").AddComponent<CustomLevelHolder>();
    holder.Player = player;
    holder.CurrentLevel = handler;
    Step();
  }
  // Unloads the level while the store member is still alive, since members are destroyed after
  // this body.
  ~LevelSaversTest() override { engine.scenes().UnloadAll(); }

  std::unique_ptr<vl::PreferencesStore> store;
  vl::GameObject* level = nullptr;
  LevelHandler* handler = nullptr;
  Player* player = nullptr;
  PlayerInfoStats* stats = nullptr;
  ZonesSaving* zonesSaving = nullptr;
  ChestsSaving* chestsSaving = nullptr;
  CollectionPiecesSaving* piecesSaving = nullptr;
};

TEST_F(LevelSaversTest, ZonesCaptureTheirPurchaseAndComeBackBoughtForFreeAfterTheDelay) {
  // Buying only the middle zone makes a saved list of false, true, false, so a restore that mixed
  // up the order would show.
  handler->ZonesLockers[1]->zoneSaler->TrySale(true);
  std::vector<ZoneState> saved;
  ASSERT_TRUE(FromList(zonesSaving->CaptureState(), saved));
  ASSERT_EQ(saved.size(), 3u);
  EXPECT_FALSE(saved[0].isSaled);
  EXPECT_TRUE(saved[1].isSaled);
  EXPECT_FALSE(saved[2].isSaled);

  handler->ZonesLockers[1]->zoneSaler->isSaled = false;  // the fresh level of the next start
  vl::LogCapture log;
  // Only schedules the work. The zones are touched at the fourth end of frame, which is why the
  // test looks after three steps and again after one more.
  zonesSaving->RestoreState(ToList(saved));
  EXPECT_TRUE(zonesSaving->IsRestorePending());
  Step(3);
  EXPECT_FALSE(handler->ZonesLockers[1]->zoneSaler->GetIsSaled())
      << "restores wait for the fourth end of frame";
  Step();
  EXPECT_FALSE(zonesSaving->IsRestorePending());
  EXPECT_FALSE(handler->ZonesLockers[0]->zoneSaler->GetIsSaled());
  EXPECT_TRUE(handler->ZonesLockers[1]->zoneSaler->GetIsSaled());
  EXPECT_FALSE(handler->ZonesLockers[2]->zoneSaler->GetIsSaled());
  EXPECT_TRUE(log.Contains("Start restoring 3 zones"));
  EXPECT_TRUE(log.Contains("1 saled zones loaded"));
  EXPECT_FALSE(log.Contains("Zones.RestoringError"));
}

TEST_F(LevelSaversTest, RestoresThatDoNotFitTheLevelKeepTheirWorkAndLogTheirErrorText) {
  // The cases run in order on the same level, so what one restore changes is still there for the
  // next. Each has its own log capture, which keeps an error of one case from satisfying another.
  // In the first, four states meet three zones: state 0 buys zone 0 and the fourth has no zone to
  // go to.
  const struct {
    const char* name;
    LevelListSaver* saver;
    vl::nrbf::Value state;
    const char* error;  // nullptr: no error expected
  } cases[] = {
      {"a saved zone list longer than the level's", zonesSaving,
       ToList<ZoneState>({{true}, {false}, {false}, {true}}), "Zones.RestoringError"},
      {"a zone state of another record", zonesSaving, ToList<ChestState>({{true}}), "Zones.RestoringError"},
      {"an empty chest list", chestsSaving, ToList<ChestState>({}), nullptr},
      {"more chests than the level has", chestsSaving, ToList<ChestState>({{false}, {false}, {true}}),
       "Chests.RestoringError"},
      {"no state at all", piecesSaving, vl::nrbf::Value(), "Collection Pieces. RestoringError"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    vl::LogCapture log;
    c.saver->RestoreState(c.state);
    // The delay is four frames, so the restore has run by the time the log is read.
    Step(4);
    if (c.error) {
      EXPECT_TRUE(log.Contains(c.error));
    } else {
      // An empty list is a valid state, unlike the null value of the last case, so none of the
      // savers may complain.
      for (const char* text :
           {"Zones.RestoringError", "Chests.RestoringError", "Collection Pieces. RestoringError"})
        EXPECT_FALSE(log.Contains(text));
    }
  }
  // The longer zone list still bought the first zone before it failed.
  EXPECT_TRUE(handler->ZonesLockers[0]->zoneSaler->GetIsSaled());
}

TEST_F(LevelSaversTest, OpenedChestsAndPickedPiecesAreRemovedAndCounted) {
  chestsSaving->RestoreState(ToList<ChestState>({{true}, {false}}));
  piecesSaving->RestoreState(ToList<CollectionPieceState>({{false}, {true}}));
  // Capturing starts after both calls, so the text checked below comes from the delayed part of
  // the restore.
  vl::LogCapture log;
  Step(5);
  // The reference turns false when its chest is destroyed, but its place in the list stays. The
  // second chest is therefore still at index 1.
  EXPECT_FALSE(handler->ChestWithGolds[0]) << "the opened chest is gone";
  ASSERT_TRUE(handler->ChestWithGolds[1]);
  EXPECT_FALSE(handler->ChestWithGolds[1]->IsCollected);
  EXPECT_EQ(stats->curLevelCollectedChestsCount, 1);
  EXPECT_TRUE(handler->CollectionItemPieces[0]->gameObject().activeSelf());
  // A picked piece is only switched off, whereas an opened chest is destroyed, so this reference
  // can still be followed.
  EXPECT_FALSE(handler->CollectionItemPieces[1]->gameObject().activeSelf());
  // One piece from the chest, one lying in the level.
  EXPECT_EQ(stats->curLevelPickedCollections, 2);
  // The log counts just the pieces lying in the level, hence 1 here against 2 in the stats.
  EXPECT_TRUE(log.Contains("1 pieces already collected"));
}

TEST_F(LevelSaversTest, DisablingASaverBeforeItsDelayCancelsTheRestore) {
  zonesSaving->RestoreState(ToList<ZoneState>({{true}, {true}, {true}}));
  // Two frames leave the restore still waiting. The four frames after the disabling would carry it
  // past its due time, and since all three saved zones are bought, even a partial restore would be
  // seen.
  Step(2);
  zonesSaving->SetEnabled(false);
  Step(4);
  EXPECT_FALSE(zonesSaving->IsRestorePending());
  for (const vl::Ref<ZoneLocker>& zone : handler->ZonesLockers) EXPECT_FALSE(zone->zoneSaler->GetIsSaled());
}

}  // namespace
}  // namespace game
