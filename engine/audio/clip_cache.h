#pragma once
// Synthesised clips kept on disk between runs, so a start-up reads them instead of making them again
// (the music loop alone takes tens of milliseconds to synthesise).
//
// One file per clip, "<key>.clip", where the key is a hash of everything that shapes the samples: the
// synthesiser's version, the sample rate and the sound's description. A file is used only when its header
// names the same key and version and its samples match their checksum; anything else (a damaged, short or
// stale file) reads as missing, and the caller synthesises the clip and stores it again. Writes go to a
// temporary file renamed into place, so a crash never leaves a half file under a real name.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/audio/audio_clip.h"
#include "engine/audio/synth.h"

namespace vl {

class ClipCache {
 public:
  explicit ClipCache(std::filesystem::path folder) : folder_(std::move(folder)) {}

  // The cache key of a sound synthesised at sampleRate.
  static uint64_t KeyOf(const SynthSpec& sound, int sampleRate);

  std::optional<AudioClip> Load(uint64_t key, std::string_view name) const;
  // False (said once in the log by the caller) when the folder or the file cannot be written.
  bool Store(uint64_t key, const AudioClip& clip, std::string& error) const;

  // Synthesises through the cache: a stored clip when there is a good one, else a new one, then stored.
  AudioClip Get(const SynthSpec& sound, int sampleRate, std::string_view name);

  std::filesystem::path FileOf(uint64_t key) const;
  const std::filesystem::path& folder() const { return folder_; }
  int hits() const { return hits_; }
  int misses() const { return misses_; }
  const std::string& lastError() const { return lastError_; }

 private:
  std::filesystem::path folder_;
  int hits_ = 0, misses_ = 0;
  std::string lastError_;  // the first store that failed
};

}  // namespace vl
