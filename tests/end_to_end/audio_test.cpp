// What the game plays, recorded with --audio-out from a headless session of the built-in player.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/storage/preferences_store.h"
#include "tests/support/temp_dir.h"

#if !defined(VL_VELLMORA_BINARY)
#error "the test needs the path of the vellmora program"
#endif

namespace {

namespace fs = std::filesystem;

// Holds what ReadMix finds in a WAV file. `rms` is a fraction of full scale, `loudest` a raw
// 16-bit magnitude; with no readable file all stay zero.
struct Mix {
  int channels = 0, rate = 0;
  std::vector<int16_t> samples;
  double rms = 0.0;
  int loudest = 0;
};

Mix ReadMix(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<char> b((std::istreambuf_iterator<char>(in)), {});
  Mix m;
  // A missing file reads as no bytes, so it ends here too and the zeroed Mix fails the tests'
  // sample checks.
  if (b.size() < 44 || std::memcmp(b.data(), "RIFF", 4) != 0) return m;
  // Only two bytes are copied into the wider int, so its upper bytes must already be zero.
  std::memcpy(&m.channels, b.data() + 22, 2);
  std::memcpy(&m.rate, b.data() + 24, 4);
  // Everything after a 44-byte header counts as 16-bit samples; an odd last byte is dropped, so 49
  // bytes give 2 samples.
  m.samples.resize((b.size() - 44) / 2);
  std::memcpy(m.samples.data(), b.data() + 44, m.samples.size() * 2);
  double sum = 0.0;
  for (int16_t s : m.samples) {
    sum += static_cast<double>(s) * s;
    m.loudest = std::max(m.loudest, std::abs(static_cast<int>(s)));
  }
  // A constant level of 16384 gives 0.5; an empty mix keeps 0 instead of dividing by zero.
  if (!m.samples.empty()) m.rms = std::sqrt(sum / static_cast<double>(m.samples.size())) / 32768.0;
  return m;
}

class AudioEndToEnd : public ::testing::Test {
 protected:

  // Call it before Play: the program is a separate process and finds these values through the same
  // data folder.
  void Store(std::initializer_list<std::pair<const char*, int>> prefs) {
    vl::PreferencesOpenResult opened = vl::PreferencesStore::Open(dir / vl::PreferencesStore::kFileName);
    ASSERT_TRUE(opened.ok()) << opened.error;
    for (auto [key, value] : prefs) opened.store->SetInt(key, value);
    opened.store->Save();
  }

  // A session of the built-in player with its mix written to mix.wav; the sound cache in the folder too.
  nlohmann::json Play(double seconds) {
    const fs::path report = dir / "report.json";
    // The cache lies in the test's own folder, so clips counted there come from this run. Error
    // output joins the normal output to explain a failure.
    const std::string command = "XDG_CACHE_HOME='" + (dir / "cache").string() + "' " + VL_VELLMORA_BINARY +
                                " --headless --quiet --autoplay --seed 4 --seconds " + std::to_string(seconds) +
                                " --data-dir '" + dir.string() + "' --report '" + report.string() +
                                "' --audio-out '" + (dir / "mix.wav").string() + "' 2>&1";
    std::string output;
    // Stays -1 if the pipe can't be opened, which fails the exit check below.
    int status = -1;
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char buffer[4096];
      while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
      status = pclose(pipe);
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    std::ifstream in(report);
    // A missing report gives null and a malformed one a discarded value, without an exception.
    return in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
  }

  vl::test::TempDir dir{"vl_audio"};
};

TEST_F(AudioEndToEnd, ASessionWithSoundOnIsHeardAndNeverClips) {
  const nlohmann::json report = Play(25);
  const Mix mix = ReadMix(dir / "mix.wav");
  EXPECT_EQ(mix.channels, 2);
  EXPECT_GT(mix.rate, 0);
  // Samples of both channels alternate, hence the halving: at 48000 Hz, 25 s would be 2,400,000
  // samples.
  ASSERT_NEAR(static_cast<double>(mix.samples.size()) / 2 / mix.rate, 25.0, 0.1) << "every second of play";
  EXPECT_GT(mix.rms, 0.005) << "music, the engine and the digging are heard";
  EXPECT_LT(mix.loudest, 32767) << "no sample at full scale";
  ASSERT_TRUE(report.contains("audioPeak")) << report.dump();
  EXPECT_GT(report["audioPeak"].get<double>(), 0.0);
  EXPECT_LT(report["audioPeak"].get<double>(), 1.0);
  EXPECT_NEAR(report["audioPeak"].get<double>(), mix.loudest / 32767.0, 0.01) << "the report tells the file's peak";
  EXPECT_GT(report["loopsStarted"].get<int>(), 0) << "the engine and the cutting loop";
  EXPECT_GT(report["soundsPlayed"].value("Resource_Collected", 0), 0) << report["soundsPlayed"].dump();
  int cached = 0;
  for (const auto& entry : fs::directory_iterator(dir / "cache" / "vellmora")) cached += entry.path().extension() == ".clip";
  EXPECT_GT(cached, 10) << "the synthesised clips are kept for the next start";
}

TEST_F(AudioEndToEnd, WithSoundAndMusicSwitchedOffTheMixIsSilent) {
  Store({{"Sound_Enabled", 0}, {"Music_Enabled", 0}});
  const nlohmann::json report = Play(15);
  const Mix mix = ReadMix(dir / "mix.wav");
  // An unreadable file would also have a `loudest` of 0, so silence proves something only once
  // samples exist.
  ASSERT_GT(mix.samples.size(), 0u);
  EXPECT_EQ(mix.loudest, 0);
  // The default of -1 makes a missing key fail instead of passing as silence.
  EXPECT_EQ(report.value("audioPeak", -1.0), 0.0);
  EXPECT_GT(report["soundsPlayed"].value("Resource_Collected", 0), 0) << "asked for all the same";
}

}  // namespace
