// What is drawn is in order, probed on the offscreen renderer at the frames where it went wrong before:
// the terms popup fades in from transparent over the loader and then hides it; the Play button and the
// load box's bar do not cover each other. Pixel probes against the data's own colours, not pictures.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION  // the program's one copy of the PNG reader
#include "support/png_probe.h"
#include "support/temp_dir.h"

#ifndef VL_VELLMORA_BINARY
#error "the test needs the path of the vellmora program"
#endif

namespace {

namespace fs = std::filesystem;
using vl::testing::Distance;
using vl::testing::Picture;
using vl::testing::Rgb;

// Colours of the data: the terms popup's panel, the loader's background, the Play button.
constexpr Rgb kPopup{0xFF, 0xF6, 0xE6};
constexpr Rgb kLoaderBackground{0xF4, 0xC6, 0x6E};
constexpr Rgb kPlayGreen{0x4C, 0xAF, 0x50};

class DrawingOrder : public ::testing::Test {
 protected:

  // The last frame of a headless run of `frames` frames in the data folder `data`.
  fs::path Shot(int frames, const std::string& data, const std::string& extra = "") {
    const fs::path png = dir / (data + "-" + std::to_string(frames) + ".png");
    const std::string command = std::string(VL_VELLMORA_BINARY) + " --headless --quiet --frames " +
                                std::to_string(frames) + " --data-dir '" + (dir / data).string() +
                                "' --screenshot '" + png.string() + "' " + extra;
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return png;
  }
  vl::test::TempDir dir{"vl_draw"};
};

TEST_F(DrawingOrder, TheTermsFadeInFromTransparentAndThenCoverTheLoader) {
  // The popup's centre and the loader's bar below it, which the popup covers once open (1280x720).
  const int cx = 640, cy = 200, barY = 518;
  int firstChange = -1, firstOpaque = -1;
  for (int frame = 1; frame <= 16; ++frame) {
    SCOPED_TRACE(frame);
    fs::remove_all(dir / "fresh");  // each run a first launch
    const Picture shot(Shot(frame, "fresh"));
    ASSERT_TRUE(shot.ok());
    const Rgb centre = shot.At(cx, cy);
    if (firstChange < 0 && Distance(centre, kLoaderBackground) > 6) firstChange = frame;
    const bool opaque = Distance(centre, kPopup) <= 6;
    if (opaque && firstOpaque < 0) firstOpaque = frame;
    if (firstOpaque > 0) {
      EXPECT_TRUE(opaque) << "once opaque, it stays";
    }
  }
  ASSERT_GT(firstChange, 0) << "the terms never showed";
  ASSERT_GT(firstOpaque, 0) << "the terms never became opaque";
  // The fade lasts 0.2 s, 12 frames at 60 per second: a popup opaque sooner flashed before it faded.
  EXPECT_GE(firstOpaque - firstChange, 8) << "first change in frame " << firstChange;

  fs::remove_all(dir / "fresh");
  const Picture open(Shot(40, "fresh"));
  ASSERT_TRUE(open.ok());
  EXPECT_LE(Distance(open.At(cx, cy), kPopup), 6) << "open: the popup's own colour";
  EXPECT_LE(Distance(open.At(cx, barY), kPopup), 6) << "the loader's bar is not drawn through the popup";
}

TEST_F(DrawingOrder, ThePlayButtonAndTheLoadBarEachShowTheirOwnColours) {
  const Picture ready(Shot(180, "level", "--level Tutorial"));
  ASSERT_TRUE(ready.ok());
  // Play: top centre; the load bar: bottom centre, filled from its left end once sand is carried, so the
  // probe is its frame (the dark box around the bar) and the Play button must not reach down to it.
  EXPECT_LE(Distance(ready.At(640, 125), kPlayGreen), 12) << "the Play button is there and not covered";
  for (int y = 640; y < 695; y += 6) {
    SCOPED_TRACE(y);
    EXPECT_GT(Distance(ready.At(640, y), kPlayGreen), 60) << "the Play button reaches into the load bar";
  }
}

}  // namespace
