#include "game/ground/player_info_stats.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/storage/preferences_store.h"
#include "support/engine_fixture.h"

namespace game {
namespace {

class PlayerInfoStatsTest : public vl::testing::EngineFixture {
 protected:
  PlayerInfoStatsTest() : store(vl::PreferencesStore::OpenInMemory()) {
    engine.Provide<vl::PreferencesStore>(store.get());
    store->SetInt("sendedMeshParticlesCount", 40);
    stats = &scene().CreateGameObject("Vehicle").AddComponent<PlayerInfoStats>();
    Step();
  }
  ~PlayerInfoStatsTest() override { engine.scenes().UnloadAll(); }
  std::unique_ptr<vl::PreferencesStore> store;
  PlayerInfoStats* stats = nullptr;
};

// A crash between two focus losses must not lose the units sold since the first.
TEST_F(PlayerInfoStatsTest, TheSoldCountReachesThePreferencesInTheFrameItChanges) {
  EXPECT_EQ(stats->sendedMeshParticlesCount, 40);
  stats->sendedMeshParticlesCount += 3;  // as the sale zone counts a group
  Step();
  EXPECT_EQ(store->GetInt("sendedMeshParticlesCount"), 43);
  vl::LogCapture log;
  Step(5);
  EXPECT_TRUE(log.Entries().empty()) << "an unchanged count writes and logs nothing";
  stats->OnApplicationFocus(false);
  EXPECT_TRUE(log.Contains("Saved mesh particles count : 43"));
}

}  // namespace
}  // namespace game
