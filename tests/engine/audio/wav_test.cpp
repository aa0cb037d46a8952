/*
 * Writes small WAV files into a temporary directory and loads them through LoadWav. A successful
 * load must give a mono clip at the requested rate and, where checked, an empty error. A failed
 * one must give no clip and an error that names the file. WriteWav produces the well-formed
 * inputs, while the malformed ones are written as raw bytes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "tests/support/temp_dir.h"

namespace vl {
namespace {

namespace fs = std::filesystem;

// Writes a canonical RIFF/WAVE file: format 1 (16-bit PCM) or 3 (32-bit float), interleaved samples.
void WriteWav(const fs::path& path, int format, int channels, int rate,
              const std::vector<float>& interleaved) {
  const int bytesPerSample = format == 3 ? 4 : 2;
  std::vector<char> data;
  for (float v : interleaved) {
    if (format == 3) {
      char b[4];
      std::memcpy(b, &v, 4);
      data.insert(data.end(), b, b + 4);
    } else {
      // lround rounds ties away from zero: 0.5 becomes 16383.5 and is stored as 16384. Inputs must
      // stay within -1 to 1 to fit 16 bits.
      const auto s = static_cast<int16_t>(std::lround(v * 32767.0f));
      data.push_back(static_cast<char>(s & 0xff));
      data.push_back(static_cast<char>((s >> 8) & 0xff));
    }
  }
  std::ofstream f(path, std::ios::binary);
  // Shifting bytes out low end first gives the little-endian order RIFF requires, whatever the
  // host's own order.
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) f.put(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  auto u16 = [&](uint16_t v) { f.put(static_cast<char>(v & 0xff)), f.put(static_cast<char>(v >> 8)); };
  f.write("RIFF", 4);
  // Counts everything after this field: 4 bytes of WAVE, 24 for the format chunk, 8 for the data
  // header, then the samples. Collecting the samples first makes both sizes known without seeking
  // back.
  u32(36 + static_cast<uint32_t>(data.size()));
  f.write("WAVEfmt ", 8);
  u32(16);
  u16(static_cast<uint16_t>(format));
  u16(static_cast<uint16_t>(channels));
  u32(static_cast<uint32_t>(rate));
  // Bytes per second, then bytes per frame: 16-bit stereo at 22050 Hz gives 88200 and 4.
  u32(static_cast<uint32_t>(rate * channels * bytesPerSample));
  u16(static_cast<uint16_t>(channels * bytesPerSample));
  u16(static_cast<uint16_t>(8 * bytesPerSample));
  f.write("data", 4);
  u32(static_cast<uint32_t>(data.size()));
  f.write(data.data(), static_cast<std::streamsize>(data.size()));
}

class Wav : public testing::Test {
 protected:
  vl::test::TempDir dir{"vl_wav"};
};

TEST_F(Wav, StereoPcmIsMixedToMonoAndResampledToTheMixerRate) {
  std::vector<float> frames;
  for (int i = 0; i < 11025; ++i) frames.insert(frames.end(), {0.5f, 0.25f});  // 0.5 s at 22.05 kHz
  const fs::path path = dir / "stereo.wav";
  WriteWav(path, 1, 2, 22050, frames);

  std::string error;
  const std::optional<AudioClip> clip = LoadWav(path.string(), 48000, error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(error, "");
  EXPECT_EQ(clip->name, "stereo.wav");
  EXPECT_EQ(clip->sampleRate, 48000);
  // 11025 frames * 48000 / 22050 = 24000. The margin of 64 leaves the resampler some freedom at
  // the ends, and the value below is taken from the middle for the same reason. It is the mean of
  // both channels, (0.5 + 0.25) / 2, not their sum.
  EXPECT_NEAR(clip->Frames(), 24000, 64);
  EXPECT_NEAR(clip->samples[clip->samples.size() / 2], 0.375f, 0.01f);
}

TEST_F(Wav, MonoFloatAtTheMixerRateLoadsUnchanged) {
  const std::vector<float> samples{0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 0.125f};
  const fs::path path = dir / "mono.wav";
  WriteWav(path, 3, 1, 44100, samples);
  std::string error;
  const std::optional<AudioClip> clip = LoadWav(path.string(), 44100, error);
  ASSERT_TRUE(clip) << error;
  // Exact equality holds because float input at the target rate needs neither scaling nor
  // resampling; full scale at both signs must survive too.
  EXPECT_EQ(clip->samples, samples);
}

struct BadFile {
  const char* name;
  std::string bytes;  // written as the file; empty name with no bytes = do not create
  bool create;
  const char* reason;
};

TEST_F(Wav, BadFilesGiveAnErrorThatNamesTheFile) {
  // The truncated case passes its length of 16 explicitly, since the zero bytes in the literal
  // would otherwise end the string early.
  const BadFile cases[] = {
      {"missing.wav", "", false, "not a readable WAV file"},
      {"text.wav", "this is not audio at all, just some words", true, "not a readable WAV file"},
      {"empty.wav", "", true, "not a readable WAV file"},
      {"truncated.wav", std::string("RIFF\x24\x00\x00\x00WAVEfmt ", 16), true, "not a readable WAV file"},
  };
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = dir / c.name;
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before LoadWav opens it.
    if (c.create) std::ofstream(path, std::ios::binary) << c.bytes;
    std::string error;
    EXPECT_FALSE(LoadWav(path.string(), 48000, error));
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(error.rfind(path.string() + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

TEST_F(Wav, AWavWithNoSamplesIsAnError) {
  const fs::path path = dir / "silent.wav";
  // The header is complete and declares zero data bytes, so the load has to fail for lack of
  // samples and not for a broken format.
  WriteWav(path, 1, 1, 48000, {});
  std::string error;
  EXPECT_FALSE(LoadWav(path.string(), 48000, error));
  EXPECT_EQ(error.rfind(path.string() + ": ", 0), 0u) << error;
}

TEST_F(Wav, AnImpossibleTargetRateIsAnError) {
  const fs::path path = dir / "ok.wav";
  WriteWav(path, 1, 1, 48000, {0.1f, 0.2f});
  std::string error;
  // The file itself is valid, which leaves the target rate of 0 as the only reason to fail.
  EXPECT_FALSE(LoadWav(path.string(), 0, error));
  EXPECT_NE(error.find("ok.wav"), std::string::npos) << error;
}

}  // namespace
}  // namespace vl
