/*
 * Passes byte buffers to one worker thread by swapping two vectors, so no bytes are copied. Submit
 * fills the waiting slot and wakes Work, which swaps it into the writing slot and writes with the
 * mutex released. Flush and Reserve sleep until nothing waits and nothing is being written.
 */
#include "engine/storage/background_file_writer.h"

#include "engine/storage/atomic_file.h"

namespace vl {

// worker_ is declared last in the class, so the mutex, conditions and flags exist before Work uses
// them.
BackgroundFileWriter::BackgroundFileWriter(std::filesystem::path target)
    : target_(std::move(target)), worker_([this] { Work(); }) {}

BackgroundFileWriter::~BackgroundFileWriter() {
  Flush();
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  worker_.join();
}

void BackgroundFileWriter::Submit(std::vector<std::uint8_t>& bytes) {
  {
    std::lock_guard lock(mutex_);
    waiting_.swap(bytes);
    hasWaiting_ = true;
  }
  bytes.clear();
  wake_.notify_one();
}

void BackgroundFileWriter::Flush() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return !hasWaiting_ && !busy_; });
}

void BackgroundFileWriter::Reserve(std::size_t bytes) {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return !hasWaiting_ && !busy_; });
  waiting_.reserve(bytes);
  writing_.reserve(bytes);
}

std::vector<std::string> BackgroundFileWriter::TakeErrors() {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  out.swap(errors_);
  return out;
}

int BackgroundFileWriter::writesDone() const {
  std::lock_guard lock(mutex_);
  return done_;
}

void BackgroundFileWriter::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return hasWaiting_ || stop_; });
    if (!hasWaiting_ && stop_) return;
    writing_.swap(waiting_);
    // Both flags change under one lock, so Flush can't see an idle moment between taking the bytes
    // and writing them.
    hasWaiting_ = false;
    busy_ = true;
    lock.unlock();
    const FileStatus status = AtomicWriteFile(target_, writing_);
    lock.lock();
    busy_ = false;
    if (status.ok()) {
      ++done_;
    } else {
      errors_.push_back(status.error);
    }
    idle_.notify_all();
  }
}

}  // namespace vl
