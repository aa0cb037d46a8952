// A level's state across runs of the real program: saved at quit, restored at the next start, readable by
// vellmora-save, and a damaged snapshot that costs the level's state but not the game.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/storage/preferences_store.h"
#include "tests/support/temp_dir.h"

#if !defined(VL_VELLMORA_BINARY) || !defined(VL_SAVE_BINARY)
#error "the test needs the paths of the vellmora and vellmora-save programs"
#endif

namespace {

namespace fs = std::filesystem;

// text holds stdout and stderr together. status stays -1 when the command could not be started or
// did not exit normally.
struct Output {
  int status = -1;
  std::string text;
};

// Runs the command through the shell, reads its output until the pipe closes and only then asks
// for the status. Reading to the end first keeps the command from blocking on a full pipe or being
// cut off while it writes.
Output RunCommand(const std::string& command) {
  Output out;
  if (FILE* pipe = popen((command + " 2>&1").c_str(), "r")) {
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.text.append(buffer, n);
    const int status = pclose(pipe);
    out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  return out;
}

class SnapshotEndToEnd : public ::testing::Test {
 protected:
  SnapshotEndToEnd() {
    // A player past the tutorial (the snapshot is written only then) who accepted the terms.
    vl::PreferencesOpenResult opened = vl::PreferencesStore::Open(dir / vl::PreferencesStore::kFileName);
    opened.store->SetInt("tutorial.State", 1);
    opened.store->SetInt("LicenseAccept", 1);
    opened.store->Save();
  }

  nlohmann::json Play(double seconds, bool autoplay = true) {
    const fs::path report = dir / "report.json";
    fs::remove(report);
    const Output run = RunCommand(std::string(VL_VELLMORA_BINARY) + " --headless --quiet" +
                                  (autoplay ? " --autoplay" : "") + " --seed 3 --level Level1 --seconds " +
                                  std::to_string(seconds) + " --data-dir '" + dir.string() + "' --report '" +
                                  report.string() + "'");
    EXPECT_EQ(run.status, 0) << run.text;
    std::ifstream in(report);
    return in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
  }
  Output Tool(const std::string& args) { return RunCommand(std::string(VL_SAVE_BINARY) + " " + args); }
  fs::path Snapshot() const { return dir / "Saves" / "SaveData.sav"; }

  vl::test::TempDir dir{"vl_snap"};
};

TEST_F(SnapshotEndToEnd, TheLevelIsSavedAtQuitAndRestoredAtTheNextStart) {
  const nlohmann::json first = Play(40);
  ASSERT_TRUE(first.contains("snapshot")) << first.dump();
  EXPECT_GE(first["snapshot"]["saves"].get<int>(), 1);
  EXPECT_EQ(first["snapshot"]["entities"], 2);  // the level's objects and the vehicle
  EXPECT_EQ(first["snapshot"]["restored"], 0);
  ASSERT_TRUE(fs::exists(Snapshot()));
  // The size in the report must be that of the file on disk, not merely a positive number.
  EXPECT_EQ(first["snapshot"]["bytes"].get<std::int64_t>(),
            static_cast<std::int64_t>(fs::file_size(Snapshot())));

  const Output printed = Tool("snapshot --data-dir '" + dir.string() + "'");
  ASSERT_EQ(printed.status, 0) << printed.text;
  // RunCommand merges stderr into the text, so a stray warning from the tool would break the parse
  // and fail the next check.
  const nlohmann::json snapshot = nlohmann::json::parse(printed.text, nullptr, false);
  ASSERT_TRUE(snapshot.is_object()) << printed.text;
  EXPECT_EQ(snapshot["lastSceneBuildIndex"], 1);
  const nlohmann::json& vehicle = snapshot["entities"]["vehicle"];
  ASSERT_TRUE(vehicle["PathSaver"].is_array());
  EXPECT_GE(vehicle["PathSaver"].size(), 2u);
  EXPECT_TRUE(vehicle["PathSaver"][0]["Position"].contains("x"));
  EXPECT_TRUE(vehicle["PlayerResourceStorageSaving"].is_array());
  EXPECT_TRUE(snapshot["entities"]["level1-objects"]["ZonesSaving"].is_array());
  EXPECT_EQ(Tool("check --data-dir '" + dir.string() + "'").status, 0);

  // Starts on the snapshot that the first run left. The two entities saved there must both come
  // back, with no load failure.
  const nlohmann::json second = Play(6);
  EXPECT_EQ(second["snapshot"]["restored"], 2);
  EXPECT_EQ(second["snapshot"]["loadFailures"], 0);
  EXPECT_GT(second["removedCells"].get<int>(), 0) << "the replay digs the recorded track again";
}

// The replay after a relaunch digs again the ground of the last run, with its count, and leaves no sand
// about: once it dug only what its cutter touched every third of a second (136 of 1,239 cells) and made a
// piece for every cell it dug, and the loose pieces of the last run came back as litter.
TEST_F(SnapshotEndToEnd, ARelaunchDigsTheLastRunsGroundAgainAndStrewsNoSand) {
  const nlohmann::json first = Play(60);
  const int dug = first["removedCells"].get<int>();
  ASSERT_GT(dug, 300) << first.dump();
  const nlohmann::json second = Play(4, /*autoplay=*/false);
  ASSERT_EQ(second["snapshot"]["restored"], 2) << second.dump();
  const int again = second["removedCells"].get<int>();
  EXPECT_GE(again, dug * 95 / 100) << "cells dug again of " << dug;
  EXPECT_LE(again, dug * 105 / 100) << "the replay digs about where the vehicle dug, not more";
  EXPECT_EQ(second["piecesLive"], 0) << "no loose sand after the relaunch";
}

TEST_F(SnapshotEndToEnd, ADamagedSnapshotIsALoadFailureThatPlaySurvives) {
  // No run has been made yet in this test, so the folder has to be created by hand.
  fs::create_directories(Snapshot().parent_path());
  // The length is given because the bytes begin with a zero; without it the string would end there
  // and the file would be empty.
  std::ofstream(Snapshot(), std::ios::binary)
      << std::string("\0\1\0\0\0\xff\xff\xff\xff\1\0\0\0\0\0\0\0\x04", 18);
  // The tool is tried both ways: here with the path of the file, and below with the data folder,
  // where it has to find the file itself.
  const Output tool = Tool("snapshot '" + Snapshot().string() + "'");
  EXPECT_EQ(tool.status, 1);
  EXPECT_NE(tool.text.find("byte"), std::string::npos) << tool.text;
  EXPECT_EQ(Tool("check --data-dir '" + dir.string() + "'").status, 1);

  // Play also expects exit status 0, so the damaged file must be counted as one load failure and
  // must not fail the run.
  const nlohmann::json run = Play(6);
  EXPECT_EQ(run["snapshot"]["loadFailures"], 1);
  EXPECT_EQ(run["snapshot"]["restored"], 0);
  EXPECT_EQ(run["gameStarted"], true);
}

}  // namespace
