// The HUD's notice that progress is not being saved: up while the store's commits fail, gone after the
// next one that succeeds, and up for good over a store kept in memory (a read-only data folder).
#include "game/presentation/save_failure_notice.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "engine/core/game_object.h"
#include "engine/storage/preferences_store.h"
#include "support/engine_fixture.h"
#include "tests/support/temp_dir.h"

namespace game {
namespace {

class SaveNotice : public vl::testing::EngineFixture {
 protected:
  void Show(vl::PreferencesStore& store) {
    engine.Provide<vl::PreferencesStore>(&store);
    panel = &scene().CreateGameObject("Panel");
    scene().CreateGameObject("Notice").AddComponent<SaveFailureNotice>()._root = panel;
    Step();
  }
  ~SaveNotice() override { engine.Provide<vl::PreferencesStore>(nullptr); }
  vl::GameObject* panel = nullptr;
};

TEST_F(SaveNotice, ShowsWhileCommitsFailAndGoesAfterOneSucceeds) {
  vl::test::TempDir dir;
  vl::PreferencesOpenResult opened = vl::PreferencesStore::Open(dir / "preferences.db");
  ASSERT_TRUE(opened.ok()) << opened.error;
  Show(*opened.store);
  EXPECT_FALSE(panel->activeSelf());

  sqlite3* other = nullptr;  // another writer holds the lock, as a full disk would refuse the write
  ASSERT_EQ(sqlite3_open((dir / "preferences.db").c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  opened.store->SetInt("coins", 5);
  EXPECT_FALSE(opened.store->Save());
  Step();
  EXPECT_TRUE(panel->activeSelf());

  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_TRUE(opened.store->Save());
  Step();
  EXPECT_FALSE(panel->activeSelf());
}

TEST_F(SaveNotice, StaysUpOverAStoreKeptInMemory) {
  auto store = vl::PreferencesStore::OpenInMemory();
  store->KeepChangesInMemory();
  Show(*store);
  EXPECT_TRUE(panel->activeSelf());
}

// A store found damaged at the start (here: empty while other saves lie beside it) is said for a while, over
// a store that saves well.
TEST_F(SaveNotice, SaysForAWhileThatTheSavedProgressWasFoundDamaged) {
  vl::test::TempDir dir;
  vl::test::WriteAll(dir / "preferences.db", "");
  vl::PreferencesOpenResult opened =
      vl::PreferencesStore::Open(dir / "preferences.db", vl::PreferencesStore::OpenMode::ReadWrite,
                                 vl::PreferencesStore::EmptyFile::IsDamaged);
  ASSERT_EQ(opened.status, vl::PreferencesOpenStatus::Recovered) << opened.error;
  engine.Provide<vl::PreferencesStore>(opened.store.get());
  panel = &scene().CreateGameObject("Panel");
  vl::GameObject& damaged = scene().CreateGameObject("Damaged");
  SaveFailureNotice& notice = scene().CreateGameObject("Notice").AddComponent<SaveFailureNotice>();
  notice._root = panel;
  notice._damagedRoot = &damaged;
  notice._damagedSeconds = 1.0f;
  Step();
  EXPECT_TRUE(damaged.activeSelf());
  EXPECT_FALSE(panel->activeSelf()) << "the fresh store saves";
  Step(75);  // 1.5 s
  EXPECT_FALSE(damaged.activeSelf());
}

}  // namespace
}  // namespace game
