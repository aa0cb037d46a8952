#pragma once
// DataFolderLock: one running game per data folder. Two games writing one preferences store would each
// overwrite the other's progress, so the second one is told the folder is in use and does not start.
//
// The lock is the file "vellmora.lock" in the folder, holding the owner's process id as text, with an
// exclusive flock on it for as long as the owner lives. The file is never removed (only emptied on release),
// so every game locks the same file. The kernel drops the flock when the owner dies, so a lock file left by
// a crash (a stale lock) is simply taken over. A folder where the file cannot be made (a read-only folder)
// is used without a lock: nothing is written there anyway. A symlink or a hard link under the lock's name
// is neither followed nor written: the game refuses the folder until a person removes it.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace vl {

class DataFolderLock {
 public:
  enum class Status {
    Locked,    // this process owns the folder now
    InUse,     // another live process owns it; error names it
    Unlocked,  // the lock file cannot be made or locked (a read-only folder, a file system without locks):
               // the folder is used without a lock
    Refused,   // something other than a plain file of its own lies under the lock's name (a symlink, a
               // hard link, a FIFO): the folder is not used; error says what to remove
  };
  struct Result {
    Status status = Status::InUse;
    std::unique_ptr<DataFolderLock> lock;  // set for Locked
    std::string error;                     // all but Locked: why, naming the folder or file
  };

  // Takes the folder through the lock file fileName inside it (the game's "<AppInfo::folderName>.lock").
  static Result Acquire(const std::filesystem::path& folder, std::string_view fileName);

  ~DataFolderLock();  // empties the file and releases the lock; the file stays
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  const std::filesystem::path& file() const { return file_; }

 private:
  DataFolderLock(int fd, std::filesystem::path file) : fd_(fd), file_(std::move(file)) {}
  int fd_ = -1;
  std::filesystem::path file_;
};

}  // namespace vl
