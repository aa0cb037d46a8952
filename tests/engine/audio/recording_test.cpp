/*
 * Records the mixer's output to a WAV file and checks the bytes that land on disk. The fixture
 * builds a silent mixer, so audio advances only as the tests call Update, and frame counts come
 * out exact. A test starts a recording, plays a clip, steps time and stops the recording before it
 * parses the file with Read. The channels are interleaved, so frame n starts at sample 2n.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/audio/audio_mixer.h"

namespace vl {
namespace {

namespace fs = std::filesystem;
constexpr int kRate = 48000;

struct Wav {
  int channels = 0, rate = 0, bits = 0;
  std::vector<int16_t> samples;  // interleaved
};

// Builds a little-endian value from its top byte down: 80 BB 00 00 gives 0xBB80 = 48000. The cast
// to uint8_t stops a negative char from smearing ones over the higher bits. The caller must ensure
// that at + 3 lies inside the buffer.
uint32_t U32(const std::vector<char>& b, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(b[at + i]);
  return v;
}

// Relies on a 16-byte format chunk followed directly by the data chunk, which puts the samples at
// byte 44. A short file or one with other tags gives a default Wav, whose zero channels and empty
// samples then fail the caller's checks.
Wav Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<char> b((std::istreambuf_iterator<char>(in)), {});
  Wav w;
  if (b.size() < 44 || std::memcmp(b.data(), "RIFF", 4) || std::memcmp(b.data() + 8, "WAVEfmt ", 8)) return w;
  EXPECT_EQ(U32(b, 4), b.size() - 8) << "RIFF size";
  // The field is two bytes wide, so the mask drops the neighbouring field that U32 reads along
  // with it.
  w.channels = static_cast<int>(U32(b, 22) & 0xFFFF);
  w.rate = static_cast<int>(U32(b, 24));
  w.bits = static_cast<int>(U32(b, 34) & 0xFFFF);
  const uint32_t bytes = U32(b, 40);
  EXPECT_EQ(bytes, b.size() - 44) << "data size";
  w.samples.resize(bytes / 2);
  std::memcpy(w.samples.data(), b.data() + 44, w.samples.size() * 2);
  return w;
}

AudioClip Constant(float value, int frames) {
  AudioClip c;
  c.sampleRate = kRate;
  c.samples.assign(static_cast<size_t>(frames), value);
  return c;
}

class Recording : public testing::Test {
 protected:
  // The process id keeps test processes that run at the same time from writing to one file.
  Recording() : file(fs::temp_directory_path() / ("vl_recording_" + std::to_string(getpid()) + ".wav")) {
    AudioMixerDef def;
    def.silent = true;
    def.sampleRate = kRate;
    mixer = std::make_unique<AudioMixer>(def);
  }
  ~Recording() override {
    // The mixer goes first: a failed assertion can leave a test before StopRecording, and the file
    // should no longer be in use when it is removed.
    mixer.reset();
    fs::remove(file);
  }
  fs::path file;
  std::unique_ptr<AudioMixer> mixer;
};

TEST_F(Recording, TheSilentDeviceWritesWhatItPlaysAsGameTimeGoes) {
  std::string error;
  ASSERT_TRUE(mixer->StartRecording(file, error)) << error;
  mixer->Play(mixer->AddClip(Constant(0.5f, kRate / 10)));  // 0.1 s
  for (int i = 0; i < 15; ++i) mixer->Update(1.0 / 60.0);   // 0.25 s
  EXPECT_EQ(mixer->RecordedFrames(), kRate / 4);
  ASSERT_TRUE(mixer->StopRecording());

  const Wav w = Read(file);
  EXPECT_EQ(w.channels, 2);
  EXPECT_EQ(w.rate, kRate);
  EXPECT_EQ(w.bits, 16);
  ASSERT_EQ(w.samples.size(), static_cast<size_t>(2 * kRate / 4));
  // 16383.5 is a tie, which lrint rounds to the even 16384 in the default rounding mode.
  const int16_t half = static_cast<int16_t>(std::lrint(0.5 * 32767));
  EXPECT_EQ(w.samples[0], half);
  EXPECT_EQ(w.samples[1], half) << "both channels";
  EXPECT_EQ(w.samples[2 * (kRate / 10 - 1)], half) << "the clip's last frame";
  EXPECT_EQ(w.samples[2 * (kRate / 10)], 0) << "then silence";
  EXPECT_EQ(w.samples.back(), 0);
  EXPECT_FLOAT_EQ(mixer->Peak(), 0.5f);
}

TEST_F(Recording, AStoppedLoopFadesOutInsteadOfClicking) {
  std::string error;
  ASSERT_TRUE(mixer->StartRecording(file, error)) << error;
  const SoundHandle loop = mixer->Play(mixer->AddClip(Constant(0.5f, 1000)), {.loop = true});
  mixer->Update(0.1);
  mixer->Stop(loop);
  EXPECT_FALSE(mixer->IsPlaying(loop)) << "the handle is stale at once";
  mixer->Update(0.1);
  ASSERT_TRUE(mixer->StopRecording());

  const Wav w = Read(file);
  ASSERT_EQ(w.samples.size(), static_cast<size_t>(2 * kRate / 5));
  int largestStep = 0;
  // Stepping by two compares left samples with left samples. Falling from 16384 to 0 in steps
  // below 100 takes at least 166 frames, so a sudden cut can't pass.
  for (size_t i = 2; i < w.samples.size(); i += 2)
    largestStep = std::max(largestStep, std::abs(w.samples[i] - w.samples[i - 2]));
  EXPECT_LT(largestStep, 100) << "no jump from half scale to silence";
  EXPECT_EQ(w.samples.back(), 0) << "silent by the end";
  EXPECT_EQ(mixer->ActiveVoices(), 0);
}

TEST_F(Recording, AFileThatCannotBeMadeIsNamedAndNothingIsRecorded) {
  std::string error;
  EXPECT_FALSE(mixer->StartRecording("/nonexistent-folder/x.wav", error));
  EXPECT_NE(error.find("/nonexistent-folder/x.wav"), std::string::npos) << error;
  EXPECT_FALSE(mixer->IsRecording());
  mixer->Update(1.0);  // and the mixer carries on
}

}  // namespace
}  // namespace vl
