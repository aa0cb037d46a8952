// The idle buildings across a closed game: the built-in player buys the sand generator, the game closes, and
// an hour later (the wall clock moved with --clock-offset) the stacks hold what it made meanwhile.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/game_run.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

using vl::testing::GameRun;
using vl::testing::RunGame;

// A player past the tutorial with one level won and coins to spend, as the preferences store keeps them.
void SeedPlayer(const fs::path& dataDir, int coins) {
  fs::create_directories(dataDir);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dataDir / "preferences.db").c_str(), &db), SQLITE_OK);
  const std::string sql =
      "PRAGMA user_version=1;"
      "CREATE TABLE preferences(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL CHECK (kind IN ('int', "
      "'float', 'string')), value) WITHOUT ROWID;"
      "INSERT INTO preferences VALUES('LicenseAccept','int',1),('tutorial.State','int',1),"
      "('PlayerStats_WinsCount','int',1),('Currency.Coins','int'," +
      std::to_string(coins) + ");";
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

TEST(IdleBuildings, TheGeneratorBoughtBeforeAnHourAwayHasFilledItsStacks) {
  const vl::test::TempDir dir{"vl_idle"};
  SeedPlayer(dir, 2000);

  const GameRun buy = RunGame("--autoplay --seed 3 --level Level1 --seconds 20", dir);
  ASSERT_EQ(buy.status, 0) << buy.output;
  ASSERT_TRUE(buy.report.is_object()) << buy.output;
  EXPECT_EQ(buy.report["zonesBought"], 1);
  EXPECT_EQ(buy.report["generator"]["bought"], true);
  EXPECT_EQ(buy.report["generator"]["producedOffline"], 0);
  const int spent = buy.report["coinsSpent"].get<int>();
  EXPECT_GE(spent, 350) << "the zone's price";

  const GameRun back = RunGame("--level Level1 --seconds 3 --clock-offset 3600", dir);
  ASSERT_EQ(back.status, 0) << back.output;
  const nlohmann::json& generator = back.report["generator"];
  EXPECT_EQ(generator["bought"], true) << "the purchase survived the closed game";
  EXPECT_EQ(back.report["zonesBought"], 0) << "nothing bought again";
  // An hour at 8 units a minute is far more than the stacks hold: they are full.
  EXPECT_GT(generator["producedOffline"].get<int>(), 0);
  EXPECT_EQ(generator["waiting"], generator["capacity"]);
  EXPECT_EQ(generator["inStacks"], generator["waiting"]) << "the stacks show the units";

  const GameRun rewound = RunGame("--level Level1 --seconds 3 --clock-offset -7200", dir);
  ASSERT_EQ(rewound.status, 0) << rewound.output;
  EXPECT_EQ(rewound.report["generator"]["producedOffline"], 0) << "a clock set back pays nothing";
}

// Coming back after the hour: the first level built shows the welcome back with what the generator made,
// from the generator's own count; a start right after the first shows none.
TEST(IdleBuildings, AnHourAwayIsWelcomedWithWhatTheGeneratorMadeAndAMinuteAwayIsNot) {
  const vl::test::TempDir dir{"vl_welcome"};
  SeedPlayer(dir, 2000);
  const GameRun buy = RunGame("--autoplay --seed 3 --level Level1 --seconds 20", dir);
  ASSERT_EQ(buy.status, 0) << buy.output;
  EXPECT_FALSE(buy.report["popupsOpened"].contains("WelcomeBackPopup")) << "no absence before a first start";

  const GameRun back = RunGame("--level Level1 --seconds 3 --clock-offset 3600", dir);
  ASSERT_EQ(back.status, 0) << back.output;
  EXPECT_EQ(back.report["popupsOpened"]["WelcomeBackPopup"], 1);
  const nlohmann::json& welcome = back.report["welcomeBack"];
  ASSERT_TRUE(welcome.is_object()) << back.report.dump();
  EXPECT_GT(welcome["awaySeconds"].get<double>(), 3000);
  EXPECT_GT(welcome["generated"].get<int>(), 0);
  EXPECT_EQ(welcome["generated"], back.report["generator"]["producedOffline"]) << "the building's own count";
  EXPECT_EQ(back.report["coinsRewarded"], 0) << "the welcome back grants nothing itself";

  const GameRun again = RunGame("--level Level1 --seconds 3 --clock-offset 3600", dir);
  ASSERT_EQ(again.status, 0) << again.output;
  EXPECT_FALSE(again.report["popupsOpened"].contains("WelcomeBackPopup")) << again.report["popupsOpened"].dump();
}

}  // namespace
