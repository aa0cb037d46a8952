#pragma once
// The persistent data folder: where the preferences store, the saves and the service logs of a player live.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/storage/atomic_file.h"

namespace vl {

struct DataFolderPath {
  std::filesystem::path path;  // absolute; empty on error
  std::string error;           // empty on success

  bool ok() const { return error.empty(); }
};

struct DataFolderResult;

class DataFolder {
 public:
  // Where the folder lies, without touching the disk: explicitDir (the --data-dir option) when not empty,
  // else $XDG_DATA_HOME/appFolder when that variable holds an absolute path (relative ones are ignored, as
  // the XDG rules say), else $HOME/.local/share/appFolder. appFolder is the game's (AppInfo::folderName). A
  // relative explicitDir is taken from the working folder. Fails only when no explicit folder is given and
  // $HOME is unset or empty.
  static DataFolderPath Locate(const std::filesystem::path& explicitDir, std::string_view appFolder);

  // Locates the folder and creates it with its parents if missing. Fails with a clear error when it cannot be
  // created or when the path names something that is not a folder.
  static DataFolderResult Open(const std::filesystem::path& explicitDir, std::string_view appFolder);

  // Wraps a folder that already exists (tests, tools that were handed a path).
  explicit DataFolder(std::filesystem::path root) : root_(std::move(root)) {}

  const std::filesystem::path& path() const { return root_; }

  // A file or folder inside, e.g. File("preferences.db") or File("Saves/SaveData.sav"). The relative path is
  // fixed by code: it must not be absolute nor climb out with "..".
  std::filesystem::path File(std::string_view relative) const;

 private:
  std::filesystem::path root_;
};

struct DataFolderResult {
  std::optional<DataFolder> folder;  // set on success
  std::string error;                 // empty on success; else names the folder and the cause

  bool ok() const { return error.empty(); }
};

// Why a name taken from data (a save folder, a file name, an extension) cannot name a place inside a folder:
// empty, absolute, "." or ".." parts, a backslash or a NUL. Empty when it is fine. allowSubfolders lets
// "a/b" through (each part checked).
std::string UnsafeRelativeName(std::string_view name, bool allowSubfolders);

// Whether path, once every symbolic link of the part of it that exists is resolved, still lies inside
// root (itself resolved). A path whose parts do not exist yet counts by its existing ancestor.
bool StaysInside(const std::filesystem::path& root, const std::filesystem::path& path);

// Creates folder and its parents when missing; an error names the folder and the cause.
[[nodiscard]] FileStatus EnsureFolder(const std::filesystem::path& folder);

}  // namespace vl
