// The program meets bad input and faults the way a player or a script would: broken data, bad command
// lines, a second game on one data folder, a store that cannot be written, a stop signal. Each must end
// with a status that says what happened and a reason that names the file and the place.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/temp_dir.h"

#ifndef VL_VELLMORA_BINARY
#error "the test needs the path of the vellmora program"
#endif
#ifndef VL_SOURCE_DATA
#error "the test needs the path of the shipped data folder"
#endif

namespace {

namespace fs = std::filesystem;

// What one finished run left behind, filled by Start. The report stays a null JSON value when the
// run wrote no report file, and is a discarded value when the file does not parse; is_object() is
// false for both.
struct GameRun {
  int status = -1;  // the exit status, or -1 when the program did not exit normally
  std::string err;  // what it wrote to stderr
  nlohmann::json report;
};

// Reads the bytes unchanged, so that stores and snapshots can be compared before and after a run.
// A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces the whole content of the file. The stream is a temporary, so it is flushed and closed
// by the end of the statement, before a game is started on the file.
void WriteFile(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

// Takes the wait status that both std::system and waitpid give. A process that exits with 1 has
// the wait status 256 on Linux, which becomes 1 here; one killed by a signal becomes -1, so it
// can't pass for a clean end.
int ExitStatus(int waitStatus) { return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1; }

// Runs the real program in a shell and judges it by its exit status, stderr and report. Each test
// has its own dir; runs within a test that pass the same data name share a data folder, which is
// how one run finds the progress of the run before.
class Robustness : public ::testing::Test {
 protected:
  // The command line of a headless run on `data` (a data folder under dir) with a report.
  std::string Command(const std::string& args, const std::string& data, const fs::path& dataRoot = {}) {
    // The variable is put before the program, for this one command. The tests that write "exec "
    // before the command pass no dataRoot: after exec, the shell would take the assignment for the
    // name of the program.
    std::string env = dataRoot.empty() ? "" : "VL_DATA_ROOT='" + dataRoot.string() + "' ";
    // The paths are quoted against spaces, while args stays bare so that the shell splits it into
    // options. It comes last, so a case can give a second --report after the one named here.
    return env + VL_VELLMORA_BINARY + " --headless --data-dir '" + (dir / data).string() + "' --report '" +
           (dir / (data + ".json")).string() + "' " + args;
  }
  GameRun Start(const std::string& args, const std::string& data = "data", const fs::path& dataRoot = {}) {
    // Several tests start more than one run on the same data name. Without this, a run that wrote
    // no report would be judged by the report of the run before it.
    fs::remove(dir / (data + ".json"));
    const fs::path err = dir / (data + ".err");
    GameRun run;
    // std::system waits for the program to end, so the stderr file and the report are complete
    // when they are read below.
    run.status = ExitStatus(
        std::system((Command(args, data, dataRoot) + " 2>'" + err.string() + "' >/dev/null").c_str()));
    run.err = ReadFile(err);
    std::ifstream in(dir / (data + ".json"));
    // With exceptions turned off, a broken report gives a discarded value instead of ending the
    // test with a throw.
    if (in) run.report = nlohmann::json::parse(in, nullptr, false);
    return run;
  }
  // A copy of the shipped data with one file changed by `edit` (removed where it gives nothing).
  using Edit = std::function<std::optional<std::string>(std::string)>;
  // Each call starts again from the shipped data, so the edit of one case does not carry over into
  // the next. The folder is the same one every time: a returned path holds its edit until the next
  // call.
  fs::path DataWith(const std::string& file, const Edit& edit) {
    const fs::path copy = dir / "gamedata";
    fs::remove_all(copy);
    fs::copy(VL_SOURCE_DATA, copy, fs::copy_options::recursive);
    // Nothing and an empty string are different answers: std::nullopt deletes the file, while an
    // empty string leaves a file of zero bytes. The cases below use both.
    if (const std::optional<std::string> edited = edit(ReadFile(copy / file)))
      WriteFile(copy / file, *edited);
    else
      fs::remove(copy / file);
    return copy;
  }

  vl::test::TempDir dir{"vl_robust"};
};

// Changes the first match only, which is why the price edits below are reported at
// Categories[0].Upgrades[0].Products[0]. If the shipped data has changed and nothing matches, the
// failure is recorded and the text goes on unedited, so the message here explains the failures
// that follow it.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << "the data no longer holds: " << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// A level that the data does not have ends with 1, an output path whose folder is missing with 2.
// The statuses are kept apart so that a script can tell the two.
TEST_F(Robustness, BadCommandLinesSayWhyOnStderrAndCreateNothing) {
  struct Case {
    const char* args;
    int status;
    const char* says;
  } const cases[] = {
      {"--level NoSuch --frames 5", 1, "no level NoSuch in "},
      {"--frames 5 --report /tmp/vl-no-such-folder/r.json", 2,
       "the folder /tmp/vl-no-such-folder does not exist"},
      {"--frames 5 --screenshot /tmp/vl-no-such-folder/s.png", 2,
       "the folder /tmp/vl-no-such-folder does not exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    // A folder left by something else would make the two output paths valid, and those runs would
    // then have no reason to be refused.
    fs::remove_all("/tmp/vl-no-such-folder");
    const GameRun run = Start(c.args);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists("/tmp/vl-no-such-folder")) << "a mistyped folder is not made";
  }
}

// Each case spoils one file of a fresh copy of the data and expects the same text on stderr and in
// the report's error. The edits that go through Replace keep the rest of the file as shipped, so
// the one change is what the game has to find.
TEST_F(Robustness, BrokenDataThatStopsTheGameExitsNonZeroNamingTheFileAndPlace) {
  struct Case {
    const char* what;
    const char* file;
    // Gets the shipped text of the file and gives the new text, or std::nullopt to have the file
    // deleted.
    Edit edit;
    const char* named;  // on stderr and in the report's error
  } const cases[] = {
      {"a broken currency asset", "Configs/Currencies/Coins.json",
       [](std::string s) { return s.substr(0, s.size() / 2); }, "Coins.json"},
      {"a truncated scene", "Scenes/Game.json", [](std::string s) { return s.substr(0, s.size() / 2); },
       "Scenes/Game.json"},
      {"an empty level list", "Configs/LevelsConfig.json",
       [](std::string) { return std::string(R"({ "Tutorial": [], "Main": [] })"); }, "LevelsConfig.json"},
      {"a level list naming a missing template", "Configs/LevelsConfig.json",
       [](std::string s) { return Replace(s, "\"Levels/Level4.json\"", "\"Levels/NoSuchIsland.json\""); },
       "LevelsConfig.json: Main[3].TemplateReference: the level \"Amber Atoll\" is built from "
       "\"Levels/NoSuchIsland.json\", no such file in data"},
      {"no terms popup", "Configs/PopupsConfig.json",
       [](std::string s) { return Replace(s, "\"Templates/Popups/LicensePopup.json\",", ""); },
       "LicensePopup"},
      {"an unknown template in a level", "Levels/Tutorial.json",
       [](std::string s) {
         return Replace(s, "\"Templates/Vehicle/Player.json\"", "\"Templates/NoSuch.json\"");
       },
       "Levels/Tutorial.json"},
      {"an empty configuration", "Configs/SoundConfig.json", [](std::string) { return std::string(); },
       "SoundConfig.json"},
      {"an unknown component in a level", "Levels/Tutorial.json",
       [](std::string s) {
         return Replace(s, "\"type\": \"LevelHandler\"", "\"type\": \"NoSuchComponent\"");
       },
       "Levels/Tutorial.json"},
      {"step targets that do not rise", "Levels/Tutorial.json",
       [](std::string s) {
         // The second target, 0.4, lies below the first, 0.5, so the place named is the second
         // step, _steps[1].
         return Replace(s, "[{\"TargetProgress\": 0.5}]",
                        "[{\"TargetProgress\": 0.5}, {\"TargetProgress\": 0.4}]");
       },
       "Levels/Tutorial.json: components[11]._steps[1].TargetProgress"},
      {"a layer table naming an unknown layer", "Configs/PhysicsLayersConfig.json",
       [](std::string s) { return Replace(s, "\"second\": \"UI\"", "\"second\": \"NoSuch\""); },
       "PhysicsLayersConfig.json: Layers: ignoredPairs[4]: unknown layer \"NoSuch\""},
      {"a syntax error in the vehicle's tuning", "Configs/PlayerConfig.json",
       [](std::string s) { return Replace(s, "\"DefaultPower\": 1,", "\"DefaultPower\": 1,,"); },
       "PlayerConfig.json: (root): syntax error at line"},
      {"a lifting capacity written as a real number", "Configs/PlayerConfig.json",
       [](std::string s) { return Replace(s, "\"DefaultValue\": 100,", "\"DefaultValue\": 1e9,"); },
       "PlayerConfig.json: Lifting.Capacity.DefaultValue: expected an integer"},
      {"a negative price", "Configs/ShopConfig.json",
       [](std::string s) { return Replace(s, "\"Count\": 150}", "\"Count\": -150}"); },
       "ShopConfig.json: Categories[0].Upgrades[0].Products[0].Price.Count: an amount cannot be negative"},
      {"a price beyond any counter", "Configs/ShopConfig.json",
       [](std::string s) { return Replace(s, "\"Count\": 150}", "\"Count\": 3e9}"); },
       "ShopConfig.json: Categories[0].Upgrades[0].Products[0].Price.Count"},
      {"an unknown currency", "Configs/ShopConfig.json",
       [](std::string s) { return Replace(s, "\"Currency\": \"Coins\"", "\"Currency\": \"Doubloons\""); },
       "ShopConfig.json: Categories[0].Upgrades[0].Products[0].Price.Currency: currency 'Doubloons'"},
      {"an unknown field", "Configs/ShopConfig.json",
       [](std::string s) {
         // The new field follows a complete one and ends with its own comma, so the file is still
         // valid JSON and only the field's name is wrong.
         return Replace(s, "\"Name\": \"Vehicle\",", "\"Name\": \"Vehicle\", \"Colour\": 3,");
       },
       "ShopConfig.json: Categories[0].Colour: unknown field 'Colour'"},
      {"a deleted shop", "Configs/ShopConfig.json", [](std::string) { return std::nullopt; },
       "Configs/ShopConfig.json: no such file"},
      // Read in play only after the first win: still refused at the start, not minutes in.
      {"a broken collections list", "Configs/CollectionsConfig.json",
       [](std::string s) { return s.substr(0, s.size() / 2); }, "CollectionsConfig.json: (root): syntax error"},
      {"deleted skins", "Configs/SkinsConfig.json", [](std::string) { return std::nullopt; },
       "Configs/SkinsConfig.json: no such file"},
      {"a save folder that climbs out of the data folder", "Configs/SavingConfig.json",
       [](std::string s) {
         // The data folder is a direct child of dir, so two steps up from it would put the saves
         // beside dir, outside everything the test owns.
         return Replace(s, "\"FolderName\": \"Saves\"", "\"FolderName\": \"../../vl-outside-saves\"");
       },
       "SavingConfig.json: FolderName: \"../../vl-outside-saves\" climbs with '..'"},
      {"an absolute save folder", "Configs/SavingConfig.json",
       [](std::string s) {
         // Joining paths with std::filesystem drops the left side when the right side is absolute,
         // so such a name would replace the data folder rather than go under it.
         return Replace(s, "\"FolderName\": \"Saves\"", "\"FolderName\": \"/tmp/vl-outside-saves\"");
       },
       "SavingConfig.json: FolderName: \"/tmp/vl-outside-saves\" is an absolute path"},
      {"an extension with a folder in it", "Configs/SavingConfig.json",
       [](std::string s) { return Replace(s, "\"Format\": \"sav\"", "\"Format\": \"sav/../../y\""); },
       "SavingConfig.json: Format: \"sav/../../y\" holds a '/'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path data = DataWith(c.file, c.edit);
    // The case's index in the table names its data folder: the fourth case has index 3 and runs on
    // "d3", with its report in d3.json. No case starts from a store that an earlier one wrote.
    const GameRun run = Start("--autoplay --seconds 20", std::string("d") + std::to_string(&c - cases), data);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
    // These two checks stop the test before the error is read as a string, since a missing key
    // must not be looked up in a const JSON value.
    ASSERT_TRUE(run.report.is_object()) << run.err;
    ASSERT_TRUE(run.report.contains("error")) << run.report.dump();
    EXPECT_NE(run.report["error"].get<std::string>().find(c.named), std::string::npos) << run.report["error"];
    // The line break ties "warning" to the start of a line, so the word inside an error's text
    // does not count.
    for (const std::string_view line : {"routine failed", "\nwarning"})
      EXPECT_EQ(run.err.find(line), std::string::npos) << "said once, as an error: " << run.err;
    EXPECT_FALSE(fs::exists("/tmp/vl-outside-saves")) << "nothing is written outside the data folder";
  }
}

// Here the game must go on and exit with 0, unlike with the broken data above. The lifting
// capacity shows the border: 1e9 is a real number and is refused there, while 1000000000 is an
// integer that is merely too large and is clamped here.
TEST_F(Robustness, ConfigValuesThatCannotWorkAreClampedWithOneWarning) {
  struct Case {
    const char* file;
    const char* from;
    const char* to;
    const char* warning;
  } const cases[] = {
      {"Configs/ApplicationConfig.json", "\"TargetFrameRate\": 60", "\"TargetFrameRate\": -5",
       "ApplicationConfig.json: TargetFrameRate: -5 cannot work"},
      {"Configs/GameConfig.json", "\"AfterWin\": 2.5", "\"AfterWin\": -1",
       "GameConfig.json: Delays.AfterWin: -1 cannot work"},
      {"Configs/PlayerConfig.json", "\"DefaultValue\": 6.5", "\"DefaultValue\": -6.5",
       "PlayerConfig.json: Speed.Levels.DefaultValue: -6.5 cannot work"},
      {"Configs/PlayerConfig.json", "\"DefaultValue\": 100,", "\"DefaultValue\": 1000000000,",
       "PlayerConfig.json: Lifting.Capacity.DefaultValue: 1000000000 cannot work"},
      {"Templates/Vehicle/Player.json", "\"movementSpeed\": 6.5", "\"movementSpeed\": -6.5",
       "Templates/Vehicle/Player.json: components[8].movementSpeed: -6.5 cannot work"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // The lambda holds c by reference, which is enough because DataWith calls it before returning.
    const fs::path data = DataWith(c.file, [&](std::string s) { return Replace(s, c.from, c.to); });
    const GameRun run = Start("--autoplay --seconds 12", std::string("c") + std::to_string(&c - cases), data);
    EXPECT_EQ(run.status, 0) << run.err;
    size_t count = 0;
    // Counts every place where the warning occurs, going on one character after the last match.
    // The count must be exactly 1: 0 would mean a silent clamp, 2 a warning repeated.
    for (size_t at = run.err.find(c.warning); at != std::string::npos; at = run.err.find(c.warning, at + 1))
      ++count;
    EXPECT_EQ(count, 1u) << run.err;
    EXPECT_EQ(run.report["gameStarted"], true) << "the game plays on the clamped value";
  }
}

TEST_F(Robustness, ASecondGameOnOneDataFolderIsRefusedWhileTheFirstRuns) {
  // Far longer than the test lasts, so the first game is still running when the second starts, and
  // it ends by the signal.
  const std::string command = Command("--autoplay --seconds 100000", "shared");
  const pid_t first = fork();
  ASSERT_GE(first, 0);
  if (first == 0) {
    // The shell's exec replaces the shell with the game, so the process number from fork is the
    // game's own. The lock's message is checked against that number, and the signal below is sent
    // to it.
    execl("/bin/sh", "sh", "-c", ("exec " + command + " 2>/dev/null").c_str(), nullptr);
    // Reached only when the shell could not be started. _exit leaves at once, without running the
    // exit handlers that the child copied from the test program.
    _exit(127);
  }
  const fs::path lock = dir / "shared" / "vellmora.lock";
  // Waits for the lock file for at most 200 times 50 ms, which is 10 seconds, and goes on as soon
  // as it appears.
  for (int i = 0; i < 200 && !fs::exists(lock); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(fs::exists(lock));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // into its frames

  // Both games have the same report path, and Start removes the file first. The second game must
  // therefore be over before the first is stopped, so that the report read below is the first
  // one's.
  const GameRun second = Start("--autoplay --seconds 5", "shared");
  EXPECT_EQ(second.status, 1);
  EXPECT_NE(second.err.find("is in use by another running game (process " + std::to_string(first) + ")"),
            std::string::npos)
      << second.err;

  kill(first, SIGTERM);
  int waitStatus = 0;
  // Blocks until the first game is gone; its report, its lock and the store are looked at only
  // after that.
  ASSERT_EQ(waitpid(first, &waitStatus, 0), first);
  EXPECT_EQ(ExitStatus(waitStatus), 0) << "a stop signal is a clean end";
  std::ifstream in(dir / "shared.json");
  ASSERT_TRUE(in) << "the report is written on the way out";
  const nlohmann::json report = nlohmann::json::parse(in, nullptr, false);
  EXPECT_EQ(report["exitReason"], "SIGTERM");
  EXPECT_EQ(report["licenseAccepted"], true);
  EXPECT_EQ(ReadFile(lock), "") << "the lock stays, naming no owner once its owner is gone";

  // The first game's progress reached the store: the next run starts past the terms.
  const GameRun next = Start("--seconds 3", "shared");
  EXPECT_EQ(next.status, 0) << next.err;
  EXPECT_EQ(next.report["sceneBuildIndex"], 1);
}

TEST_F(Robustness, StopSignalsEndAHeadlessRunWithTheFinalSaveAndReport) {
  for (const int signal : {SIGINT, SIGTERM}) {
    // The name serves three times: as the data folder, as the report's file name and as the
    // exitReason expected in it. Each signal thus has a folder of its own, with no progress from
    // the other.
    const std::string name = signal == SIGINT ? "SIGINT" : "SIGTERM";
    SCOPED_TRACE(name);
    const std::string command = Command("--autoplay --seconds 100000", name);
    const pid_t game = fork();
    ASSERT_GE(game, 0);
    if (game == 0) {
      execl("/bin/sh", "sh", "-c", ("exec " + command + " 2>/dev/null").c_str(), nullptr);
      _exit(127);
    }
    const fs::path lock = dir / name / "vellmora.lock";
    for (int i = 0; i < 200 && !fs::exists(lock); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::milliseconds(700));  // past the terms, which autoplay accepts
    kill(game, signal);
    int waitStatus = 0;
    ASSERT_EQ(waitpid(game, &waitStatus, 0), game);
    EXPECT_EQ(ExitStatus(waitStatus), 0);
    std::ifstream in(dir / (name + ".json"));
    ASSERT_TRUE(in) << "the report is written on the way out";
    const nlohmann::json report = nlohmann::json::parse(in, nullptr, false);
    EXPECT_EQ(report["exitReason"], name);
    const GameRun next = Start("--seconds 2", name);
    EXPECT_EQ(next.report["sceneBuildIndex"], 1) << "the consent reached the store: no terms again";
  }
}

// A second connection holds the store's write lock for the whole run, so the game can read its
// preferences but not save them. A headless run has to report that with its status, not just with
// a warning.
TEST_F(Robustness, AStoreThatCannotBeWrittenWarnsAndFailsAHeadlessRun) {
  ASSERT_EQ(Start("--autoplay --seconds 4", "locked").status, 0);  // makes the store
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "locked" / "preferences.db").c_str(), &other), SQLITE_OK);
  // BEGIN IMMEDIATE takes the write lock right away, while a plain BEGIN would wait for the first
  // write. Other connections can still read.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  const GameRun run = Start("--autoplay --seconds 30", "locked");
  // Released only after the run has ended; freed earlier, a late save could succeed and the run
  // would have nothing to report.
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.err.find("cannot save preferences to"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("were not saved"), std::string::npos) << run.err;
  EXPECT_NE(run.report["error"].get<std::string>().find("were not saved"), std::string::npos);
}

TEST_F(Robustness, APreferencesFileThatCannotBeOpenedStillPlaysAndSaysNothingIsKept) {
  // SQLite cannot open a folder as a database, and this holds for root too, unlike missing write
  // permission.
  fs::create_directories(dir / "odd" / "preferences.db");  // a folder where the store should be
  const GameRun run = Start("--autoplay --seconds 10", "odd");
  EXPECT_EQ(run.status, 1) << "progress made and lost: " << run.err;
  EXPECT_NE(run.err.find("in memory only"), std::string::npos) << run.err;
  EXPECT_EQ(run.report["gameStarted"], true);
}

TEST_F(Robustness, AReadOnlyDataFolderLoadsTheProgressAndWritesNothing) {
  ASSERT_EQ(Start("--autoplay --seconds 4", "ro").status, 0);  // consent given, progress made
  const fs::path folder = dir / "ro", store = folder / "preferences.db";
  const std::string before = ReadFile(store);
  // Read-only for root too: an immutable folder and file (where the file system allows the flag).
  const std::string flag = "chattr +i '" + store.string() + "' '" + folder.string() + "' 2>/dev/null";
  // Setting the flag needs root and a file system that knows it; elsewhere the test is skipped
  // rather than failed.
  if (std::system(flag.c_str()) != 0) GTEST_SKIP() << "cannot make a folder read-only here";
  const GameRun run = Start("--seconds 4", "ro");
  // The flag is cleared before anything is checked, because an immutable folder and file could not
  // be deleted with the rest of dir.
  std::system(("chattr -i '" + folder.string() + "' '" + store.string() + "'").c_str());
  EXPECT_EQ(run.status, 1) << "what the run changed is lost: " << run.err;
  EXPECT_NE(run.err.find("progress is read from it, but nothing this run does is saved"), std::string::npos)
      << run.err;
  EXPECT_EQ(run.report["sceneBuildIndex"], 1) << "the consent was read: no terms again";
  // Compared with == inside EXPECT_TRUE, so a difference prints the message and not the bytes of
  // two databases.
  EXPECT_TRUE(ReadFile(store) == before) << "nothing was written";
}

// A full disk under a player's progress: the store cannot be opened for writing, so it is read, the game
// shows the progress, writes nothing (neither store nor snapshot) and leaves no journal of the failed open
// behind to trip the next reader.
TEST_F(Robustness, AFullDiskShowsTheProgressWritesNothingAndLeavesNoTrace) {
  // The data folder itself is the small disk. The reports and stderr files lie beside it in dir,
  // so they can still be written once the disk is full.
  const fs::path disk = dir / "full";
  fs::create_directories(disk);
  if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=4m") != 0)
    GTEST_SKIP() << "cannot mount a small tmpfs here (it needs root): " << std::strerror(errno);
  // Unmounts on every way out of the test, a failed ASSERT included. As a local it is destroyed
  // before the fixture's dir, and MNT_DETACH lets the unmount go through even if something still
  // has a file open there.
  struct Unmount {
    fs::path at;
    ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
  } unmount{disk};
  // Long enough to get past the tutorial, since the snapshot compared below does not exist before
  // that.
  const GameRun first = Start("--autoplay --seconds 200", "full");
  ASSERT_EQ(first.status, 0) << first.err;
  const fs::path store = disk / "preferences.db", snapshot = disk / "Saves" / "SaveData.sav";
  ASSERT_TRUE(fs::exists(snapshot)) << "the first session got past the tutorial";
  const std::string storeBefore = ReadFile(store), snapshotBefore = ReadFile(snapshot);
  {
    std::ofstream fill(disk / "fill", std::ios::binary);
    const std::string block(4096, 'x');
    // Writes until the disk refuses: 4 MiB holds at most 1024 blocks of 4096 bytes, less what the
    // game has stored. The file stays, so the disk is full for both runs below.
    while (fill.write(block.data(), block.size())) {
    }
  }
  // Looked at: the terms are not asked again and the level is the player's (a fresh game asks the terms).
  const GameRun look = Start("--seconds 8", "full");
  EXPECT_NE(look.err.find("progress is read from it, but nothing this run does is saved"), std::string::npos)
      << look.err;
  EXPECT_EQ(look.report["sceneBuildIndex"], 1) << "the consent was read: no terms again";
  EXPECT_EQ(look.report["realLevelIndex"], first.report["realLevelIndex"]) << "the progress is shown";
  // Played on, levels won included: nothing of it reaches the disk, nothing there is deleted.
  const GameRun run = Start("--autoplay --seconds 30", "full");
  EXPECT_EQ(run.status, 1) << "this session's progress is lost, and says so: " << run.err;
  EXPECT_TRUE(ReadFile(store) == storeBefore);
  EXPECT_TRUE(ReadFile(snapshot) == snapshotBefore) << "the snapshot outlives a session that could not save";
  for (const char* sidecar : {"preferences.db-wal", "preferences.db-shm"})
    EXPECT_FALSE(fs::exists(disk / sidecar)) << sidecar << " left by the failed open";
}

TEST_F(Robustness, AFreshInstallLogsNoErrorAndOnlyWarningsWithoutVerbose) {
  const GameRun quiet = Start("--autoplay --seconds 20", "fresh");
  EXPECT_EQ(quiet.status, 0) << quiet.err;
  EXPECT_EQ(quiet.err.find("Error on loading"), std::string::npos) << quiet.err;
  // Every line must be a warning or an error, and the check after the loop rules out the errors,
  // so warnings are all that may remain.
  std::istringstream lines(quiet.err);
  for (std::string line; std::getline(lines, line);)
    EXPECT_TRUE(line.starts_with("warning: ") || line.starts_with("error: ")) << "an info line: " << line;
  EXPECT_EQ(quiet.err.find("error: "), std::string::npos) << quiet.err;

  // A new folder makes this a first start as well. The info line found here shows that such lines
  // exist, so it is the missing --verbose that kept them out of the run above.
  const GameRun verbose = Start("--autoplay --seconds 5 --verbose", "fresh2");
  EXPECT_NE(verbose.err.find("CallStartGameEvents"), std::string::npos) << "info lines with --verbose";
}

}  // namespace
