// The whole game, as a player runs it: the vellmora program, headless, with its built-in player.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/game_run.h"
#include "support/temp_dir.h"

#if !defined(VL_VELLMORA_BINARY) || !defined(VL_SAVE_BINARY)
#error "the test needs the paths of the vellmora and vellmora-save programs"
#endif

namespace {

namespace fs = std::filesystem;

using vl::testing::GameRun;
using vl::testing::RunGame;

// Every stored preference of a data folder, as vellmora-save prints them.
nlohmann::json StoredPreferences(const fs::path& dataDir) {
  const std::string command = std::string(VL_SAVE_BINARY) + " prefs --data-dir '" + dataDir.string() + "'";
  std::string text;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
    pclose(pipe);
  }
  return nlohmann::json::parse(text, nullptr, false);
}

int StoredInt(const nlohmann::json& prefs, const char* key) {
  return prefs.contains(key) ? prefs[key]["value"].get<int>() : 0;
}

class EndToEnd : public ::testing::Test {
 protected:
  vl::test::TempDir dir{"vl_e2e"};
};

TEST_F(EndToEnd, AutoplayAcceptsTheTermsAndStartsAGameOnAFreshInstall) {
  const GameRun run = RunGame("--autoplay --seed 5 --seconds 8", dir / "fresh");
  ASSERT_EQ(run.status, 0) << run.output;
  ASSERT_TRUE(run.report.is_object()) << run.output;
  EXPECT_EQ(run.report["licenseAccepted"], true);
  EXPECT_EQ(run.report["gameStarted"], true);
  EXPECT_EQ(run.report["sceneBuildIndex"], 1);
  EXPECT_GE(run.report["levelsBuilt"].get<int>(), 1);
  EXPECT_EQ(run.report["levelIndex"], 0);
  EXPECT_EQ(run.report["level"], "Tutorial Island");
  EXPECT_TRUE(run.report["startupMs"].is_number());
  EXPECT_EQ(run.report["frames"], 480);
}

TEST_F(EndToEnd, WithoutThePlayerNothingLoadsBeforeConsentAndTheAnswerIsRemembered) {
  const GameRun first = RunGame("--seconds 3", dir / "data");
  ASSERT_EQ(first.status, 0) << first.output;
  EXPECT_EQ(first.report["licenseAccepted"], false);
  EXPECT_EQ(first.report["sceneBuildIndex"], 0) << "the loader waits on the terms";

  const GameRun accept = RunGame("--autoplay --seconds 3", dir / "data");
  ASSERT_EQ(accept.status, 0) << accept.output;
  EXPECT_EQ(accept.report["licenseAccepted"], true);

  const GameRun later = RunGame("--seconds 3", dir / "data");
  ASSERT_EQ(later.status, 0) << later.output;
  EXPECT_EQ(later.report["sceneBuildIndex"], 1) << "a later launch skips the terms";
  EXPECT_GE(later.report["levelsBuilt"].get<int>(), 1);
}

TEST_F(EndToEnd, TheSameSeedPlaysTheSameSession) {
  // Long enough to dig, fill the load box and sell on the tutorial island (the first sale comes at about
  // 30 to 40 s of game time).
  GameRun a = RunGame("--autoplay --seed 42 --seconds 50", dir / "a");
  GameRun b = RunGame("--autoplay --seed 42 --seconds 50", dir / "b");
  ASSERT_EQ(a.status, 0) << a.output;
  ASSERT_EQ(b.status, 0) << b.output;
  EXPECT_GT(a.report["soldUnits"].get<int>(), 0) << "the session should include a sale";
  EXPECT_GT(a.report["coinsEarned"].get<int>(), 0);
  for (auto* r : {&a.report, &b.report}) {
    for (const char* timing : {"startupMs", "frameMs", "allocationsPerFrame", "display"}) r->erase(timing);
    for (auto& quest : (*r)["quests"]) quest.erase("drawnAt");  // the machine's clock at the draw
  }
  EXPECT_EQ(a.report, b.report);
}

// The seed reaches the game's draws (which spawn points make pieces, where surplus lands): another seed digs
// and sells differently.
TEST_F(EndToEnd, AnotherSeedPlaysAnotherSession) {
  GameRun a = RunGame("--autoplay --seed 1 --seconds 50", dir / "a");
  GameRun b = RunGame("--autoplay --seed 2 --seconds 50", dir / "b");
  ASSERT_EQ(a.status, 0) << a.output;
  ASSERT_EQ(b.status, 0) << b.output;
  for (auto* r : {&a.report, &b.report})
    for (const char* ignored : {"seed", "startupMs", "frameMs", "allocationsPerFrame", "display"})
      r->erase(ignored);
  EXPECT_NE(a.report, b.report);
}

// The tutorial island, the smallest level, stands in for a fixture level: the built-in player digs until the
// load box is full, sells it, and goes on. What the sale zone paid out must be in the saved coins (or still
// pending, to be credited at the next start), with what rewards gave, less what the upgrade podium took:
// nothing credited twice, nothing lost.
TEST_F(EndToEnd, AutoplaySellsFullLoadsAndTheSavedCoinsAreTheSumOfTheSoldUnits) {
  const GameRun run = RunGame("--autoplay --seed 7 --seconds 90", dir / "sale");
  ASSERT_EQ(run.status, 0) << run.output;
  const int soldUnits = run.report["soldUnits"].get<int>();
  EXPECT_GE(soldUnits, run.report["storageUnlocked"].get<int>()) << "at least one full load was sold";
  EXPECT_GE(run.report["salesRuns"].get<int>(), 2);
  const nlohmann::json prefs = StoredPreferences(dir / "sale");
  ASSERT_TRUE(prefs.is_object());
  const int saved = StoredInt(prefs, "Currency.Coins") + StoredInt(prefs, "Income.PendingCoins");
  const int spent = run.report["coinsSpent"].get<int>();
  const int rewarded = run.report["coinsRewarded"].get<int>();  // the daily reward at the tutorial's end
  EXPECT_EQ(saved + spent, run.report["coinsEarned"].get<int>() + rewarded)
      << "the saved coins are what the sold units were worth and the rewards gave, less what was spent";
  EXPECT_EQ(run.report["coinsBalance"].get<int>(), StoredInt(prefs, "Currency.Coins"))
      << "the balance is what the player holds, apart from what the run earned";
  EXPECT_GE(saved + spent, soldUnits) << "every unit is worth at least a coin";
}

// The game goes on: the built-in player finishes the tutorial's task, drives through the gate it opens,
// presses Next on the win popup, plays the first main level and reaches its first star there.
TEST_F(EndToEnd, AutoplayWinsTheTutorialAndReachesAStarOnTheFirstMainLevel) {
  const GameRun run = RunGame("--autoplay --seed 11 --seconds 320", dir / "win");
  ASSERT_EQ(run.status, 0) << run.output;
  ASSERT_TRUE(run.report.is_object()) << run.output;
  EXPECT_GE(run.report["levelsCompleted"].get<int>(), 1) << run.output;
  EXPECT_GE(run.report["realLevelIndex"].get<int>(), 1);
  ASSERT_TRUE(run.report["wins"].is_array());
  ASSERT_FALSE(run.report["wins"].empty());
  EXPECT_EQ(run.report["wins"][0]["level"], "Tutorial Island");
  const nlohmann::json& visited = run.report["levelsVisited"];
  ASSERT_GE(visited.size(), 2u) << visited.dump();
  EXPECT_EQ(visited[0], "Tutorial Island");
  EXPECT_EQ(visited[1], "Sunny Shore");
  EXPECT_EQ(run.report["tutorialState"], 1);
  EXPECT_GE(run.report["stars"]["Sunny Shore"].get<int>(), 1) << run.report["stars"].dump();
  const nlohmann::json& levels = run.report["pacing"]["levels"];
  ASSERT_FALSE(levels.empty()) << run.report["pacing"].dump();
  EXPECT_EQ(levels[0]["level"], "Sunny Shore");
  EXPECT_TRUE(levels[0]["firstStarSeconds"].is_number()) << levels.dump();
  // Each star of a main level opens its popup (the tutorial's star leads into the end scene instead).
  EXPECT_GE(run.report["popupsOpened"].value("Popup_Step_Complete", 0), 1) << run.report["popupsOpened"].dump();
  const nlohmann::json prefs = StoredPreferences(dir / "win");
  EXPECT_EQ(StoredInt(prefs, "tutorial.State"), 1) << "the tutorial is stored as completed";
  EXPECT_GE(StoredInt(prefs, "LevelIndex"), 1);
}

// Twenty minutes of the built-in player from a first launch: the tutorial and every main level are played
// at the pace the islands are tuned for (first coins within a minute, the first upgrade within three full
// loads, each level's first star within three minutes of its start, all of them within ten), and every
// island is left only once at least half of its sand is dug. The balancing trace has a line for every
// second, and its curves end where the report does.
TEST_F(EndToEnd, TwentyMinutesPlayEveryLevelAtItsPace) {
  fs::create_directories(dir / "long");
  const fs::path trace = dir / "long" / "trace.jsonl";
  const GameRun run = RunGame("--autoplay --seed 3 --seconds 1200 --trace '" + trace.string() + "'", dir / "long");
  ASSERT_EQ(run.status, 0) << run.output;
  ASSERT_TRUE(run.report.is_object()) << run.output;
  const nlohmann::json& visited = run.report["levelsVisited"];
  for (const char* level :
       {"Tutorial Island", "Sunny Shore", "Copper Dunes", "Cobalt Cliffs", "Amber Atoll", "Ember Reach"})
    EXPECT_NE(std::find(visited.begin(), visited.end(), level), visited.end())
        << level << " in " << visited.dump();
  EXPECT_GE(run.report["levelsCompleted"].get<int>(), 5);
  // The magnet is offered once on each of the first main islands, and the built-in player takes it there.
  EXPECT_GE(run.report["magnetActivations"].get<int>(), 3) << run.report["popupsOpened"].dump();
  EXPECT_EQ(run.report["popupsOpened"]["MagnetPopup"], run.report["magnetActivations"]);
  for (const nlohmann::json& win : run.report["wins"]) {
    EXPECT_GE(win["stars"].get<int>(), 1) << win.dump();
    EXPECT_GE(win["dugFraction"].get<double>(), 0.5) << win.dump();
  }
  const nlohmann::json& pacing = run.report["pacing"];
  EXPECT_LE(pacing["firstCoinsSeconds"].get<double>(), 60.0) << pacing.dump();
  EXPECT_GE(pacing["firstUpgradeAtLoad"].get<int>(), 0) << pacing.dump();
  EXPECT_LE(pacing["firstUpgradeAtLoad"].get<int>(), 3) << pacing.dump();
  ASSERT_GE(pacing["levels"].size(), 5u) << pacing.dump();
  for (const nlohmann::json& level : pacing["levels"]) {
    if (!level["allStarsSeconds"].is_null()) {
      EXPECT_LE(level["allStarsSeconds"].get<double>(), 600.0) << level.dump();
    }
    if (level["firstStarSeconds"].is_null()) continue;  // the level the run ended on
    EXPECT_LE(level["firstStarSeconds"].get<double>(), 180.0) << level.dump();
  }

  std::ifstream in(trace);
  std::vector<nlohmann::json> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line, nullptr, false));
  ASSERT_GE(lines.size(), 1199u) << "a line for each whole second passed";
  int64_t earned = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    ASSERT_TRUE(lines[i].is_object()) << "line " << i;
    EXPECT_EQ(lines[i]["t"], i);
    EXPECT_GE(lines[i]["coinsEarned"].get<int64_t>(), earned) << "line " << i;
    earned = lines[i]["coinsEarned"].get<int64_t>();
  }
  EXPECT_EQ(lines[60]["level"], "Tutorial Island") << "a minute in (before, the loader may still show)";
  EXPECT_LE(earned, run.report["coinsEarned"].get<int64_t>());
  EXPECT_GT(lines.back()["upgradesBought"].get<int>(), 0);
}

// The built-in player never waits in silence: with nothing to do (a level with no digger), one warning says
// what it waits for, and it is not repeated every frame after.
TEST_F(EndToEnd, TheBuiltInPlayerSaysOnceWhatItWaitsFor) {
  const fs::path data = dir / "idle";
  fs::create_directories(data);
  const GameRun run = vl::testing::RunAndReadReport(
      std::string(VL_VELLMORA_BINARY) + " --headless --autoplay --level Sandbox --seconds 60 --data-dir '" +
          data.string() + "' --report '" + (data / "r.json").string() + "' 2>&1",
      data / "r.json");
  ASSERT_EQ(run.status, 0) << run.output;
  const std::string warning = "warning: autoplay: nothing to do for 20 s of game time, waiting for: ";
  const size_t at = run.output.find(warning);
  ASSERT_NE(at, std::string::npos) << run.output;
  EXPECT_EQ(run.output.find(warning, at + 1), std::string::npos) << "said once: " << run.output;
  EXPECT_NE(run.output.find("a digger in the level", at), std::string::npos) << run.output;
}

TEST_F(EndToEnd, AnUnknownLevelIsAClearFailure) {
  const GameRun run = RunGame("--level NoSuchLevel --frames 5", dir / "x");
  EXPECT_NE(run.status, 0);
  ASSERT_TRUE(run.report.is_object()) << run.output;
  EXPECT_EQ(run.report["exitStatus"], 1);
  EXPECT_NE(run.report["error"].get<std::string>().find("NoSuchLevel"), std::string::npos);
}

}  // namespace
