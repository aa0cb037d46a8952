// The moment a level is won at its gate: the gate's banner says so, and no Play button shows over it (the
// level is over; its result popup leads on). Pixel probes against the data's own colours.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/game_run.h"
#include "support/png_probe.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using vl::testing::Distance;
using vl::testing::Picture;
using vl::testing::Rgb;

constexpr Rgb kBannerBlue{0x1F, 0x4E, 0x8C};  // the gate panel, 90% opaque
constexpr Rgb kPlayGreen{0x4C, 0xAF, 0x50};

TEST(GateBanner, TheWinAtTheGateShowsItsBannerAndNoPlayButton) {
  const vl::test::TempDir dir{"vl_gate"};
  const vl::testing::GameRun run = vl::testing::RunGame("--autoplay --seed 7 --seconds 100", dir / "win");
  ASSERT_EQ(run.status, 0) << run.output;
  ASSERT_FALSE(run.report["wins"].empty()) << run.output;
  const double wonAt = run.report["wins"][0]["seconds"].get<double>();

  // A second after the win, before the win popup: the same game (one seed), stopped there and drawn.
  const fs::path png = dir / "gate.png";
  const std::string command = std::string(VL_VELLMORA_BINARY) +
                              " --headless --quiet --autoplay --seed 7 --seconds " + std::to_string(wonAt + 1.0) +
                              " --data-dir '" + (dir / "shot").string() + "' --screenshot '" + png.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const Picture shot(png);
  ASSERT_TRUE(shot.ok());
  for (const auto& [x, y] : {std::pair{400, 230}, std::pair{880, 230}, std::pair{640, 272}})
    EXPECT_LE(Distance(shot.At(x, y), kBannerBlue), 60) << "the banner at " << x << "," << y;
  int green = 0;  // probes of the Play button's place (top centre) in its colour
  for (int y = 80; y < 180; y += 10)
    for (int x = 560; x <= 720; x += 40) green += Distance(shot.At(x, y), kPlayGreen) <= 60 ? 1 : 0;
  EXPECT_EQ(green, 0) << "a Play button over the gate's banner";
}

}  // namespace
