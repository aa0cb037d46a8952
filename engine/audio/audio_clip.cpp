/*
 * Reads a WAV file into a mono float clip at the requested rate, with SDL doing the parsing and
 * conversion. The data goes from SDL's buffer to a larger scratch buffer, is converted there in
 * place, and is then copied to the clip and cleaned. Each check that fails fills error and returns
 * nothing, and the size checks come before the arithmetic or allocation that relies on them.
 */
#include "engine/audio/audio_clip.h"

#include <SDL2/SDL_audio.h>
#include <SDL2/SDL_error.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>

namespace vl {

std::optional<AudioClip> LoadWav(const std::string& path, int sampleRate, std::string& error) {
  error.clear();
  if (sampleRate < 8000 || sampleRate > 192000) {
    error = fmt::format("{}: cannot convert to {} Hz", path, sampleRate);
    return std::nullopt;
  }
  SDL_AudioSpec format{};
  Uint8* raw = nullptr;
  Uint32 rawBytes = 0;
  if (!SDL_LoadWAV(path.c_str(), &format, &raw, &rawBytes)) {
    error = fmt::format("{}: not a readable WAV file ({})", path, SDL_GetError());
    return std::nullopt;
  }
  // Frees SDL's buffer on every return from here on.
  std::unique_ptr<Uint8, decltype(&SDL_FreeWAV)> owned(raw, &SDL_FreeWAV);

  // 16-bit stereo gives 16 / 8 * 2 = 4 bytes a frame. A zero must be caught before the division
  // below.
  const int frameBytes = SDL_AUDIO_BITSIZE(format.format) / 8 * format.channels;
  if (frameBytes <= 0 || format.freq <= 0) {
    error = fmt::format("{}: WAV header has no usable sample format", path);
    return std::nullopt;
  }
  // Drops a trailing partial frame: 10 bytes at 4 a frame make 2 frames, so 8 bytes are converted.
  const Uint32 frames = rawBytes / static_cast<Uint32>(frameBytes);
  if (frames == 0) {
    error = fmt::format("{}: WAV file holds no samples", path);
    return std::nullopt;
  }
  if (static_cast<double>(frames) / format.freq > kMaxClipSeconds) {
    error = fmt::format("{}: WAV file is longer than {} seconds", path, kMaxClipSeconds);
    return std::nullopt;
  }

  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, format.format, format.channels, format.freq, AUDIO_F32SYS, 1, sampleRate) < 0) {
    error = fmt::format("{}: cannot convert its audio format ({})", path, SDL_GetError());
    return std::nullopt;
  }
  // SDL converts in place in a buffer len_mult times the input, and counts bytes in an int.
  const Uint32 inputBytes = frames * static_cast<Uint32>(frameBytes);
  // Compared as doubles because the product can overflow 32 bits: 600,000,000 bytes with a
  // len_mult of 4 need 2.4 billion.
  if (static_cast<double>(inputBytes) * std::max(1, cvt.len_mult) > 2147483647.0) {
    error = fmt::format("{}: WAV file is too large to convert", path);
    return std::nullopt;
  }
  std::vector<Uint8> buffer(static_cast<size_t>(inputBytes) * static_cast<size_t>(std::max(1, cvt.len_mult)));
  std::memcpy(buffer.data(), raw, inputBytes);
  cvt.buf = buffer.data();
  cvt.len = static_cast<int>(inputBytes);
  if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
    error = fmt::format("{}: audio conversion failed ({})", path, SDL_GetError());
    return std::nullopt;
  }
  // len_cvt is filled in by a conversion; without one the input length still holds.
  const int outBytes = cvt.needed ? cvt.len_cvt : cvt.len;

  AudioClip clip;
  clip.name = std::filesystem::path(path).filename().string();
  clip.sampleRate = sampleRate;
  clip.samples.resize(static_cast<size_t>(outBytes) / sizeof(float));
  std::memcpy(clip.samples.data(), buffer.data(), clip.samples.size() * sizeof(float));
  // Finiteness is tested first because clamp does not replace a NaN.
  for (float& s : clip.samples) s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
  // Checked again because conversion can change the number of samples.
  if (clip.samples.empty()) {
    error = fmt::format("{}: WAV file holds no samples", path);
    return std::nullopt;
  }
  return clip;
}

}  // namespace vl
