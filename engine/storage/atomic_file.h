#pragma once
// Whole-file reads and crash-safe whole-file writes, for files the game owns in its data folder
// (the scene snapshot, service logs rewritten in one piece).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vl {

// Outcome of a file operation: empty error on success.
struct FileStatus {
  std::string
      error;  // one line naming the file and the cause, e.g. "cannot write /d/x.sav: No space left on device"

  bool ok() const { return error.empty(); }
  explicit operator bool() const { return ok(); }
};

struct FileBytes {
  std::vector<std::uint8_t> bytes;
  std::string error;  // empty on success; else names the file and the cause

  bool ok() const { return error.empty(); }
  explicit operator bool() const { return ok(); }
};

// Reads refuse files larger than this unless told otherwise: a save is a few hundred KiB at most.
inline constexpr std::size_t kDefaultMaxReadBytes = std::size_t{256} << 20;

// Replaces the file at path with bytes so that, whatever happens (crash, power loss, full disk), the target
// holds either its old content or the new one, never a mix: writes a temporary file in the same folder,
// fsyncs it, renames it over the target and fsyncs the folder. On failure the temporary file is removed and
// the target is untouched. The folder must exist. Costs two fsyncs (a few ms on an SSD): not for per-frame
// use.
[[nodiscard]] FileStatus AtomicWriteFile(const std::filesystem::path& path,
                                         std::span<const std::uint8_t> bytes);
[[nodiscard]] FileStatus AtomicWriteFile(const std::filesystem::path& path, std::string_view bytes);

// Reads a whole regular file. A missing file, a folder, an unreadable file or one over maxBytes is an error.
[[nodiscard]] FileBytes ReadFileBytes(const std::filesystem::path& path,
                                      std::size_t maxBytes = kDefaultMaxReadBytes);

}  // namespace vl
