// The HUD's notice that progress is not being saved: up while the store's commits fail, gone after the
// next one that succeeds, and up for good over a store kept in memory (a read-only data folder).
#include "game/presentation/save_failure_notice.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "engine/core/game_object.h"
#include "engine/storage/preferences_store.h"
#include "support/engine_fixture.h"
#include "tests/engine/storage/temp_dir.h"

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

}  // namespace
}  // namespace game
