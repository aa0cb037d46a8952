// A headless run leaves out what nobody sees (drawing, the UI's drawing, the ground's paint) and the game
// must not notice: the same seed gives the same report as a run that draws and paints every frame, and a
// saved picture is the one every frame drawn would have ended on.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/game_run.h"
#include "support/png_probe.h"
#include "support/temp_dir.h"

#ifndef VL_VELLMORA_BINARY
#error "the test needs the path of the vellmora program"
#endif

namespace {

namespace fs = std::filesystem;
using vl::testing::Distance;
using vl::testing::GameRun;
using vl::testing::Picture;
using vl::testing::RunGame;

class HeadlessShortcuts : public ::testing::Test {
 protected:
  vl::test::TempDir dir{"vl_shortcuts"};
};

// The report without what measures the machine rather than the game.
nlohmann::json GameOnly(nlohmann::json report) {
  for (const char* timing : {"startupMs", "frameMs", "allocationsPerFrame", "display"}) report.erase(timing);
  if (report.contains("snapshot")) report["snapshot"].erase("maxSaveMs");
  for (auto& quest : report["quests"]) quest.erase("drawnAt");  // the machine's clock at the draw
  return report;
}

TEST_F(HeadlessShortcuts, TheSameSeedGivesTheSameReportAsARunThatDrawsEveryFrame) {
  struct Case {
    const char* level;  // "" : from a first launch (the tutorial island)
    int seed;
    int seconds;  // long enough to dig, paint the track and sell at least once
  };
  const Case cases[] = {{"", 4, 60}, {"Level1", 1, 60}, {"Level2", 2, 70}, {"Level3", 3, 70}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.level) + " seed " + std::to_string(c.seed));
    std::string args = "--autoplay --seed " + std::to_string(c.seed) + " --seconds " + std::to_string(c.seconds);
    if (*c.level) args += std::string(" --level ") + c.level;
    const std::string name = std::string(*c.level ? c.level : "first") + "-" + std::to_string(c.seed);
    const GameRun quick = RunGame(args, dir / (name + "-quick"));
    const GameRun drawn = RunGame(args + " --draw-every-frame", dir / (name + "-drawn"));
    ASSERT_EQ(quick.status, 0) << quick.output;
    ASSERT_EQ(drawn.status, 0) << drawn.output;
    ASSERT_TRUE(quick.report.is_object()) << quick.output;
    EXPECT_GT(quick.report["removedCells"].get<int>(), 0) << "the run should dig";
    EXPECT_GT(quick.report["soldUnits"].get<int>(), 0) << "the run should sell";
    EXPECT_EQ(GameOnly(quick.report), GameOnly(drawn.report));
  }
}

TEST_F(HeadlessShortcuts, ASavedPictureIsTheOneEveryFrameDrawnEndsOn) {
  // A first island after 12 s of the built-in player: the dug track on the ground, pieces in the load box,
  // the HUD's bars and counters. Drawn once at the end, and with every frame drawn.
  const std::string args = "--autoplay --seed 5 --level Level1 --seconds 12 --screenshot ";
  const fs::path once = dir / "once.png", every = dir / "every.png";
  const GameRun a = RunGame(args + "'" + once.string() + "'", dir / "once");
  const GameRun b = RunGame(args + "'" + every.string() + "' --draw-every-frame", dir / "every");
  ASSERT_EQ(a.status, 0) << a.output;
  ASSERT_EQ(b.status, 0) << b.output;
  const Picture shotOnce(once), shotEvery(every);
  ASSERT_TRUE(shotOnce.ok());
  ASSERT_TRUE(shotEvery.ok());
  ASSERT_EQ(shotOnce.width(), shotEvery.width());
  ASSERT_EQ(shotOnce.height(), shotEvery.height());
  // Probes every 8 pixels: the HUD along the top and bottom, the ground and the vehicle in between.
  int probes = 0, differing = 0;
  for (int y = 4; y < shotOnce.height(); y += 8)
    for (int x = 4; x < shotOnce.width(); x += 8) {
      ++probes;
      if (Distance(shotOnce.At(x, y), shotEvery.At(x, y)) > 3) ++differing;
    }
  EXPECT_EQ(differing, 0) << "of " << probes << " probes";
}

}  // namespace
