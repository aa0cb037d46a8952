#pragma once
// A sound as mono float samples, synthesised at start (synth.h) or loaded from a WAV file.
#include <optional>
#include <string>
#include <vector>

namespace vl {

struct AudioClip {
  std::string name;            // for log lines; the file name or the sound's name
  std::vector<float> samples;  // mono, in [-1, 1]
  int sampleRate = 48000;      // Hz, usually 44100 or 48000

  int Frames() const { return static_cast<int>(samples.size()); }
  double Seconds() const { return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0; }
};

inline constexpr double kMaxClipSeconds = 600.0;  // longer files are refused rather than held in memory

// Loads a WAV file (any format SDL reads: PCM 8/16/24/32-bit, float, IMA ADPCM, ...) and converts it to mono
// float at sampleRate Hz. On failure returns nothing and sets error to a line that names the file.
std::optional<AudioClip> LoadWav(const std::string& path, int sampleRate, std::string& error);

}  // namespace vl
