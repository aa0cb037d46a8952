/*
 * Streams stereo floats to disk as 16-bit PCM. Open reserves the header's place with a data size
 * of zero, Write converts samples and counts frames, and Close turns that count into sizes and
 * rewrites the header at the start. A failed write raises a flag that lasts until the next
 * successful Open.
 */
#include "engine/audio/wav_writer.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace vl {
namespace {

constexpr int kChannels = 2;
constexpr int kBytesPerSample = 2;
constexpr long kHeaderBytes = 44;

// Low byte first on any machine: 44100 (0xAC44) is stored as 44 AC 00 00.
void PutU32(uint8_t* at, uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}
void PutU16(uint8_t* at, uint16_t v) {
  at[0] = static_cast<uint8_t>(v);
  at[1] = static_cast<uint8_t>(v >> 8);
}

std::array<uint8_t, kHeaderBytes> Header(int sampleRate, uint32_t dataBytes) {
  std::array<uint8_t, kHeaderBytes> h{};
  std::memcpy(h.data(), "RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the samples.
  PutU32(h.data() + 4, 36 + dataBytes);
  std::memcpy(h.data() + 8, "WAVEfmt ", 8);
  PutU32(h.data() + 16, 16);  // PCM format chunk
  PutU16(h.data() + 20, 1);   // PCM
  PutU16(h.data() + 22, kChannels);
  PutU32(h.data() + 24, static_cast<uint32_t>(sampleRate));
  PutU32(h.data() + 28, static_cast<uint32_t>(sampleRate * kChannels * kBytesPerSample));
  PutU16(h.data() + 32, kChannels * kBytesPerSample);
  PutU16(h.data() + 34, 8 * kBytesPerSample);
  std::memcpy(h.data() + 36, "data", 4);
  PutU32(h.data() + 40, dataBytes);
  return h;
}

}  // namespace

bool WavWriter::Open(const std::filesystem::path& path, int sampleRate, std::string& error) {
  // Finishes a file still open, so its header gets its sizes before file_ is replaced.
  Close();
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) {
    error = path.string() + ": cannot write the audio file (" + std::strerror(errno) + ")";
    return false;
  }
  frames_ = 0;
  failed_ = false;
  const auto header = Header(sampleRate, 0);
  failed_ = std::fwrite(header.data(), 1, header.size(), file_) != header.size();
  rate_ = sampleRate;
  return true;
}

void WavWriter::Write(const float* interleaved, int frames) {
  if (!file_ || frames <= 0) return;
  std::array<int16_t, 512> chunk;  // on the stack: written from the frame path
  const int samples = frames * kChannels;
  for (int done = 0; done < samples;) {
    // 300 frames are 600 samples, written as 512 and then 88.
    const int n = std::min<int>(samples - done, static_cast<int>(chunk.size()));
    for (int i = 0; i < n; ++i) {
      const float v = interleaved[done + i];
      // NaN would pass through clamp and has no integer value, so non-finite samples become
      // silence.
      const float s = std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
      chunk[static_cast<size_t>(i)] = static_cast<int16_t>(std::lrint(s * 32767.0f));
    }
    // WAV is little-endian, as is every machine the game runs on.
    if (std::fwrite(chunk.data(), sizeof(int16_t), static_cast<size_t>(n), file_) != static_cast<size_t>(n))
      failed_ = true;
    done += n;
  }
  frames_ += frames;
}

void WavWriter::Close() {
  if (!file_) return;
  const uint64_t bytes = static_cast<uint64_t>(frames_) * kChannels * kBytesPerSample;
  // The cap keeps the RIFF size within 32 bits: 0xFFFFFFDB + 36 = 0xFFFFFFFF.
  const auto header = Header(rate_, static_cast<uint32_t>(std::min<uint64_t>(bytes, 0xFFFFFFDBu)));
  if (std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(header.data(), 1, header.size(), file_) != header.size())
    failed_ = true;
  if (std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
}

}  // namespace vl
