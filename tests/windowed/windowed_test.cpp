// The game in a real window, as a player runs it: an X server of its own (Xvfb, through xvfb-run), OpenGL,
// the built-in player. The window's frames come as the machine allows; the game must still step the frames
// a headless run steps, so the two play one game.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "support/game_run.h"
#include "support/temp_dir.h"

#ifndef VL_VELLMORA_BINARY
#error "the test needs the path of the vellmora program"
#endif

namespace {

namespace fs = std::filesystem;

using vl::testing::GameRun;

class Windowed : public ::testing::Test {
 protected:

  static bool HaveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

  // vellmora in a fresh data folder `name`, in a window under Xvfb or headless; stderr is kept.
  GameRun Start(const std::string& name, bool window, const std::string& args) {
    const fs::path data = dir / name;
    fs::create_directories(data);
    const fs::path report = data / "report.json";
    std::string command = std::string(VL_VELLMORA_BINARY) + (window ? "" : " --headless") + " --data-dir '" +
                          data.string() + "' --report '" + report.string() + "' " + args + " 2>&1";
    // -a: a free display number, so tests can run side by side. The X11 driver and the machine's own sound
    // (the suite's environment asks SDL for offscreen and dummy drivers); one thread for the software GL, as
    // these tests share a small machine with the rest of the suite.
    if (window)
      command = "env -u SDL_AUDIODRIVER SDL_VIDEODRIVER=x11 LP_NUM_THREADS=1 xvfb-run -a -s '-screen 0 "
                "1280x720x24' " + command;
    return vl::testing::RunAndReadReport(command, report);
  }

  // What the game did, without what only says how the run went by (times, the window, the sound device).
  static nlohmann::json WhatHappened(nlohmann::json report) {
    for (const char* k :
         {"startupMs", "frameMs", "allocationsPerFrame", "display", "headless", "renderer", "audioPeak"})
      report.erase(k);
    for (auto& quest : report["quests"]) quest.erase("drawnAt");  // the machine's clock at the draw
    return report;
  }

  vl::test::TempDir dir{"vl_window"};
};

TEST_F(Windowed, AFreshInstallWinsTheTutorialInAWindow) {
  ASSERT_TRUE(HaveXvfb()) << "xvfb-run is missing: scripts/setup installs it";
  // The headless run of seed 7 wins at about 88 s of game time.
  const GameRun run = Start("win", true, "--autoplay --seed 7 --seconds 95 --verbose");
  ASSERT_EQ(run.status, 0) << run.output;
  ASSERT_TRUE(run.report.is_object()) << run.output;
  EXPECT_EQ(run.report["headless"], false) << "the run had a window";
  EXPECT_EQ(run.report["renderer"], "opengl");
  EXPECT_NE(run.output.find("opengl renderer on x11"), std::string::npos) << "an X11 window";
  ASSERT_TRUE(run.report["wins"].is_array()) << run.output;
  ASSERT_FALSE(run.report["wins"].empty()) << run.output;
  EXPECT_EQ(run.report["wins"][0]["level"], "Tutorial Island");
  // No sound card here: the game says so once, and the sound library says nothing.
  EXPECT_EQ(run.output.find("ALSA lib"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("autoplay: nothing to do"), std::string::npos) << "the player never idled";
}

// Frames of a busy machine (uneven, with hitches of up to 0.4 s) change nothing: the window steps the same
// frames as a headless run of the seed and ends in the same state.
TEST_F(Windowed, AJitteryWindowPlaysTheGameOfAHeadlessRun) {
  ASSERT_TRUE(HaveXvfb()) << "xvfb-run is missing: scripts/setup installs it";
  const std::string args = "--autoplay --seed 4 --seconds 45 --quiet";
  const GameRun window = Start("window", true, args + " --frame-jitter 0.01");
  const GameRun headless = Start("headless", false, args);
  ASSERT_EQ(window.status, 0) << window.output;
  ASSERT_EQ(headless.status, 0) << headless.output;
  EXPECT_GT(window.report["display"]["droppedSeconds"].get<double>(), 0.0) << "the hitches were felt";
  EXPECT_GT(headless.report["soldUnits"].get<int>(), 0) << "the stretch compared includes a sale";
  EXPECT_EQ(WhatHappened(window.report), WhatHappened(headless.report));
}

}  // namespace
