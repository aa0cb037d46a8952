#include "engine/storage/atomic_file.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

namespace vl {
namespace {

std::string Describe(std::string_view what, const std::filesystem::path& path, int err) {
  return fmt::format("{} {}: {}", what, path.string(), std::strerror(err));
}

// Closes a descriptor on every path out of a function; close errors matter only where checked explicitly.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int Release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size, int* err) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      *err = errno;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// A name no other writer uses at the same moment: same folder (rename is only atomic within one file system),
// process id against other processes, a counter against other threads.
std::filesystem::path TemporaryNameFor(const std::filesystem::path& path) {
  static std::atomic<unsigned> counter{0};
  std::filesystem::path temp = path;
  temp += fmt::format(".tmp-{}-{}", ::getpid(), counter.fetch_add(1));
  return temp;
}

}  // namespace

FileStatus AtomicWriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  const std::filesystem::path temp = TemporaryNameFor(path);
  Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
  if (fd.get() < 0) return {Describe("cannot write", path, errno)};

  int err = 0;
  bool written = WriteAll(fd.get(), bytes.data(), bytes.size(), &err);
  if (written && ::fsync(fd.get()) != 0) {
    written = false;
    err = errno;
  }
  // close() can report a delayed write error (NFS, quota): a file that failed to close is not trusted.
  if (written && ::close(fd.Release()) != 0) {
    written = false;
    err = errno;
  }
  if (!written) {
    ::unlink(temp.c_str());
    return {Describe("cannot write", path, err)};
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    err = errno;
    ::unlink(temp.c_str());
    return {Describe("cannot replace", path, err)};
  }
  // The rename lives in the folder's entry list: without this fsync a power loss can bring back the old file.
  std::filesystem::path folder = path.parent_path();
  if (folder.empty()) folder = ".";
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0 || ::fsync(dir.get()) != 0) return {Describe("cannot sync the folder of", path, errno)};
  return {};
}

FileStatus AtomicWriteFile(const std::filesystem::path& path, std::string_view bytes) {
  return AtomicWriteFile(path, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

FileBytes ReadFileBytes(const std::filesystem::path& path, std::size_t maxBytes) {
  FileBytes result;
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    result.error = Describe("cannot read", path, errno);
    return result;
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) {
    result.error = Describe("cannot read", path, errno);
    return result;
  }
  if (!S_ISREG(info.st_mode)) {
    result.error = fmt::format("cannot read {}: not a regular file", path.string());
    return result;
  }
  const auto declared = static_cast<std::size_t>(info.st_size);
  if (declared > maxBytes) {
    result.error =
        fmt::format("cannot read {}: {} bytes, more than the limit of {}", path.string(), declared, maxBytes);
    return result;
  }
  // The size is only a hint (the file may grow while read): read to the end, but stop one byte past the
  // limit.
  const std::size_t cap = maxBytes == SIZE_MAX ? maxBytes : maxBytes + 1;
  result.bytes.resize(declared);
  std::size_t filled = 0;
  for (;;) {
    if (filled == result.bytes.size()) {
      if (filled >= cap) break;
      result.bytes.resize(std::min(cap, std::max<std::size_t>(filled * 2, 4096)));
    }
    const ssize_t n = ::read(fd.get(), result.bytes.data() + filled, result.bytes.size() - filled);
    if (n < 0) {
      if (errno == EINTR) continue;
      result.error = Describe("cannot read", path, errno);
      result.bytes.clear();
      return result;
    }
    if (n == 0) break;
    filled += static_cast<std::size_t>(n);
  }
  if (filled > maxBytes) {
    result.error = fmt::format("cannot read {}: more than the limit of {} bytes", path.string(), maxBytes);
    result.bytes.clear();
    return result;
  }
  result.bytes.resize(filled);
  return result;
}

}  // namespace vl
