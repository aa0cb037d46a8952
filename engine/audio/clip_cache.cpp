/*
 * Turns a sound description into samples by way of a disk lookup. Get hashes the description with
 * KeyOf, asks Load for a verified file under that key, and on a miss runs Synthesize and hands the
 * result to Store. The key does double duty: FileOf makes the file name from it, and the header
 * repeats it so Load can tell that the contents belong to the name. A failed store costs only the
 * next lookup, since Get returns the fresh clip either way.
 */
#include "engine/audio/clip_cache.h"

#include <fmt/format.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

namespace vl {
namespace {

constexpr std::array<char, 8> kMagic{'V', 'L', 'C', 'L', 'I', 'P', '0', '1'};

// Written and read as raw memory, so field order, widths and the machine's byte order are the file
// format. The sizes add up to 8 + 4 + 4 + 8 + 8 + 8 = 40 with no padding.
struct Header {
  std::array<char, 8> magic;
  uint32_t synthVersion;
  uint32_t sampleRate;
  uint64_t key;
  uint64_t frames;
  uint64_t checksum;  // of the sample bytes
};
static_assert(sizeof(Header) == 40);

constexpr uint64_t kFnvOffset = 1469598103934665603ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

uint64_t Fnv(const void* data, size_t bytes, uint64_t h = kFnvOffset) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < bytes; ++i) h = (h ^ p[i]) * kFnvPrime;
  return h;
}

// Feeds every field that shapes the samples, in a fixed order, into the hash.
struct KeyHasher {
  uint64_t h = kFnvOffset;
  template <class T>
  void Add(const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    // Passing h back in continues one running hash, which makes the order of Add calls part of the
    // key. Raw bytes are hashed, so add single fields rather than structs, whose padding would get
    // in.
    h = Fnv(&value, sizeof value, h);
  }
  template <class T>
  void AddList(const std::vector<T>& values) {
    // The length goes first so neighbouring lists cannot blur: {1, 2} then {3} hashes differently
    // from {1} then {2, 3}.
    Add(values.size());
    for (const T& v : values) Add(v);
  }
};

}  // namespace

// A new SynthSpec field that changes the samples must be added here, or two different sounds would
// share one file.
uint64_t ClipCache::KeyOf(const SynthSpec& s, int sampleRate) {
  KeyHasher k;
  k.Add(kSynthVersion);
  k.Add(sampleRate);
  k.Add(s.kind);
  k.Add(s.wave);
  k.Add(s.seconds);
  k.Add(s.frequency);
  k.Add(s.endFrequency);
  k.Add(s.gain);
  k.Add(s.envelope.attack);
  k.Add(s.envelope.decay);
  k.Add(s.envelope.sustain);
  k.Add(s.envelope.release);
  k.Add(s.lowPassHz);
  k.Add(s.highPassHz);
  k.AddList(s.notes);
  k.Add(s.noteSeconds);
  k.Add(s.roughness);
  k.Add(s.tempoBpm);
  k.AddList(s.progression);
  k.AddList(s.melody);
  k.Add(s.loop);
  k.Add(s.seed);
  return k.h;
}

std::filesystem::path ClipCache::FileOf(uint64_t key) const {
  return folder_ / fmt::format("{:016x}.clip", key);
}

std::optional<AudioClip> ClipCache::Load(uint64_t key, std::string_view name) const {
  std::ifstream in(FileOf(key), std::ios::binary);
  if (!in) return std::nullopt;
  Header h{};
  if (!in.read(reinterpret_cast<char*>(&h), sizeof h)) return std::nullopt;
  // The frame count is bounded before the resize below, so a damaged header cannot ask for a huge
  // allocation.
  if (h.magic != kMagic || h.synthVersion != kSynthVersion || h.key != key || h.sampleRate < 8000 ||
      h.sampleRate > 192000 || h.frames == 0 || h.frames > static_cast<uint64_t>(kMaxClipSeconds * h.sampleRate))
    return std::nullopt;
  AudioClip clip;
  clip.name = std::string(name);
  clip.sampleRate = static_cast<int>(h.sampleRate);
  clip.samples.resize(h.frames);
  const auto bytes = static_cast<std::streamsize>(h.frames * sizeof(float));
  if (!in.read(reinterpret_cast<char*>(clip.samples.data()), bytes)) return std::nullopt;
  if (in.peek() != std::ifstream::traits_type::eof()) return std::nullopt;  // longer than it says
  if (Fnv(clip.samples.data(), static_cast<size_t>(bytes)) != h.checksum) return std::nullopt;
  return clip;
}

bool ClipCache::Store(uint64_t key, const AudioClip& clip, std::string& error) const {
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  if (ec) {
    error = fmt::format("{}: cannot make the sound cache folder ({})", folder_.string(), ec.message());
    return false;
  }
  Header h{};
  h.magic = kMagic;
  h.synthVersion = kSynthVersion;
  h.sampleRate = static_cast<uint32_t>(clip.sampleRate);
  h.key = key;
  h.frames = clip.samples.size();
  h.checksum = Fnv(clip.samples.data(), clip.samples.size() * sizeof(float));
  const std::filesystem::path file = FileOf(key);
  // Two games starting at once may both write: each uses a file of its own and the renames agree.
  const std::filesystem::path temp = file.string() + fmt::format(".{}.tmp", static_cast<long>(getpid()));
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&h), sizeof h);
    out.write(reinterpret_cast<const char*>(clip.samples.data()),
              static_cast<std::streamsize>(clip.samples.size() * sizeof(float)));
    // A failed open or write leaves the stream in a failed state, so this one test covers them
    // all.
    if (!out.flush()) {
      error = fmt::format("{}: cannot write the sound cache", temp.string());
      out.close();
      std::filesystem::remove(temp, ec);
      return false;
    }
  }
  std::filesystem::rename(temp, file, ec);
  if (ec) {
    error = fmt::format("{}: cannot write the sound cache ({})", file.string(), ec.message());
    // The message is built first because remove overwrites ec.
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

AudioClip ClipCache::Get(const SynthSpec& sound, int sampleRate, std::string_view name) {
  const uint64_t key = KeyOf(sound, sampleRate);
  if (std::optional<AudioClip> stored = Load(key, name)) {
    ++hits_;
    return std::move(*stored);
  }
  ++misses_;
  AudioClip clip = Synthesize(sampleRate, sound, name);
  std::string error;
  // Only the first failure is kept; later ones leave lastError_ alone.
  if (!Store(key, clip, error) && lastError_.empty()) lastError_ = error;
  return clip;
}

}  // namespace vl
