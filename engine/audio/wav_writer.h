#pragma once
// A 16-bit PCM stereo WAV file written as it goes: Open writes a header with sizes to be filled, Write
// appends interleaved frames, Close (or the destructor) writes the final sizes. Nothing is allocated after
// Open, so the mixer can write from its frame path.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace vl {

class WavWriter {
 public:
  WavWriter() = default;
  ~WavWriter() { Close(); }
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  // False, with error naming the file, when it cannot be created.
  bool Open(const std::filesystem::path& path, int sampleRate, std::string& error);
  bool IsOpen() const { return file_ != nullptr; }
  // Appends `frames` stereo frames from interleaved floats in [-1, 1] (values beyond are clamped).
  void Write(const float* interleaved, int frames);
  void Close();  // finishes the header; a second call does nothing
  int64_t framesWritten() const { return frames_; }
  bool failed() const { return failed_; }  // a write went wrong (a full disk): the file is short

 private:
  std::FILE* file_ = nullptr;
  int64_t frames_ = 0;
  int rate_ = 48000;
  bool failed_ = false;
};

}  // namespace vl
