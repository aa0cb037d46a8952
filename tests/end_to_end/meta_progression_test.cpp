// The meta progression as a new player meets it: from a fresh data folder the built-in player opens a chest,
// picks collection pieces and claims a quest; a second start finds the quests and the tracked variables as
// the first run left them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/game_run.h"
#include "support/temp_dir.h"

#ifndef VL_VELLMORA_BINARY
#error "the test needs the path of the vellmora program"
#endif

namespace {

namespace fs = std::filesystem;
using vl::testing::GameRun;
using vl::testing::RunGame;

class MetaProgression : public ::testing::Test {
 protected:
  vl::test::TempDir dir{"vl_meta"};
};

TEST_F(MetaProgression, AutoplayOpensAChestClaimsAQuestAndARestartKeepsQuestsAndTrackedVariables) {
  const GameRun first = RunGame("--autoplay --seed 5 --seconds 240", dir / "data");
  ASSERT_EQ(first.status, 0) << first.output;
  const nlohmann::json& r = first.report;
  ASSERT_TRUE(r.is_object()) << first.output;
  EXPECT_GE(r["chestsOpened"].get<int>(), 1);
  EXPECT_GE(r["piecesPicked"].get<int>(), 1);
  EXPECT_GE(r["questsClaimed"].get<int>(), 1);
  ASSERT_TRUE(r["quests"].is_array());
  ASSERT_FALSE(r["quests"].empty());
  for (const auto& q : r["quests"]) {
    EXPECT_TRUE(q["section"] == "daily" || q["section"] == "weekly") << q;
    EXPECT_GE(q["progress"].get<double>(), 0.0);
    EXPECT_LE(q["progress"].get<double>(), 1.0);
    EXPECT_GT(q["drawnAt"].get<double>(), 1.6e9) << "UTC seconds of the draw";
  }
  ASSERT_TRUE(r["tracked"].contains("saled resources"));
  EXPECT_EQ(r["tracked"]["saled resources"]["added"], r["soldUnits"]);
  EXPECT_GT(r["tracked"]["currency.Coins"]["added"].get<double>(), 0.0);

  // A start that plays nothing: what it reports was read back from the store.
  const GameRun second = RunGame("--seconds 1", dir / "data");
  ASSERT_EQ(second.status, 0) << second.output;
  EXPECT_EQ(second.report["quests"], r["quests"]);
  EXPECT_EQ(second.report["tracked"], r["tracked"]);
  EXPECT_EQ(second.report["questsClaimed"], 0) << "claims are counted per run";
}

}  // namespace
