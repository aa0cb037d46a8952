#include "engine/storage/data_folder_lock.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vl {
namespace {

// The process id written by the owner, or "" when the file holds none.
std::string OwnerOf(int fd) {
  char text[32] = {};
  const ssize_t n = pread(fd, text, sizeof text - 1, 0);
  if (n <= 0) return {};
  std::string owner(text, static_cast<size_t>(n));
  while (!owner.empty() && (owner.back() == '\n' || owner.back() == ' ')) owner.pop_back();
  return owner;
}

}  // namespace

DataFolderLock::Result DataFolderLock::Acquire(const std::filesystem::path& folder,
                                               std::string_view fileName) {
  Result result;
  const std::filesystem::path file = folder / fileName;
  // O_NOFOLLOW: a symlink planted under the lock's name must not make us write through it to another file.
  // O_NONBLOCK: a FIFO of that name must not hang the start. No O_TRUNC: the file may be someone else's lock.
  const int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
  if (fd < 0) {
    const int err = errno;
    if (err == ELOOP) {
      result.status = Status::Refused;
      result.error = fmt::format("the lock file {} is a symbolic link; remove it", file.string());
      return result;
    }
    result.status = Status::Unlocked;
    result.error = fmt::format("cannot make the lock file {}: {}", file.string(), std::strerror(err));
    return result;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
    // Another kind of file, or a hard link to a file elsewhere: writing our pid would change that file.
    close(fd);
    result.status = Status::Refused;
    result.error = fmt::format("the lock file {} is not a plain file of its own; remove it", file.string());
    return result;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    const std::string owner = OwnerOf(fd);
    close(fd);
    if (err != EWOULDBLOCK) {
      // A file system without locks (some network shares): better a game without the guard than none.
      result.status = Status::Unlocked;
      result.error = fmt::format("cannot lock the data folder {}: {}", folder.string(), std::strerror(err));
      return result;
    }
    result.status = Status::InUse;
    result.error = fmt::format(
        "the data folder {} is in use by another running game{}; close it first, or give this one another "
        "--data-dir",
        folder.string(), owner.empty() ? "" : " (process " + owner + ")");
    return result;
  }
  // Ours now, whoever wrote the file before (a stale lock of a game that crashed). Truncating is safe only
  // here, under the lock, on the plain file checked above.
  const std::string pid = fmt::format("{}\n", static_cast<long>(getpid()));
  if (ftruncate(fd, 0) != 0 || pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
    // The lock holds without the id; only the message of a second game is poorer for it.
  }
  result.status = Status::Locked;
  result.lock.reset(new DataFolderLock(fd, file));
  return result;
}

DataFolderLock::~DataFolderLock() {
  if (fd_ < 0) return;
  // The file stays: removing it would let a game that opened it a moment ago lock the removed file while
  // a third one locks a new file of the same name, and both would run. Emptied, it names no owner.
  if (ftruncate(fd_, 0) != 0) {
    // A stale pid in an unlocked file misleads nobody: the next game takes it over.
  }
  flock(fd_, LOCK_UN);
  close(fd_);
}

}  // namespace vl
