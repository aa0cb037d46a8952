#pragma once
// Writes one file atomically (AtomicWriteFile) on a worker thread, so a frame that saves never waits for the
// disk: the frame hands over the bytes and goes on. Submissions coalesce: when a write is still running, the
// newest bytes replace any that wait, so at most one write waits and the file always ends with the newest.
// All members are called from one thread (the main thread); the worker only writes.
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vl {

class BackgroundFileWriter {
 public:
  explicit BackgroundFileWriter(std::filesystem::path target);
  ~BackgroundFileWriter();  // finishes what was submitted (as Flush), then stops the worker
  BackgroundFileWriter(const BackgroundFileWriter&) = delete;
  BackgroundFileWriter& operator=(const BackgroundFileWriter&) = delete;

  const std::filesystem::path& target() const { return target_; }

  // Takes the bytes (swapping them with a spent buffer, so the caller's vector keeps a capacity to reuse).
  void Submit(std::vector<std::uint8_t>& bytes);
  // Waits until every submitted write has ended, well or not.
  void Flush();
  // Gives the buffers that Submit hands back room for `bytes` (after a Flush), so that filling them again
  // allocates nothing.
  void Reserve(std::size_t bytes);
  // Errors of writes that ended since the last call, one line each (naming the file and the cause).
  std::vector<std::string> TakeErrors();
  int writesDone() const;  // writes that reached the disk

 private:
  void Work();

  std::filesystem::path target_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::vector<std::uint8_t> waiting_;
  std::vector<std::uint8_t> writing_;
  bool hasWaiting_ = false;
  bool busy_ = false;
  bool stop_ = false;
  int done_ = 0;
  std::vector<std::string> errors_;
  std::thread worker_;
};

}  // namespace vl
