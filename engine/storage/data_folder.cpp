/*
 * Works out where the data folder lies, creates it, and checks names and paths meant to lie inside
 * it. Open chains Locate, which only computes a path from the argument or the environment, with
 * EnsureFolder, which changes the disk, and stops at the first error. UnsafeRelativeName judges
 * the text of a name alone, while StaysInside asks the file system, so only the latter notices
 * symbolic links.
 */
#include "engine/storage/data_folder.h"

#include <fmt/format.h>

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <system_error>

namespace vl {
namespace {

// An unset variable and an empty one both give an empty view, since a string_view must not be
// built from null. The view points into the environment, so Locate copies it into a path at once.
std::string_view Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string_view(value) : std::string_view();
}

}  // namespace

DataFolderPath DataFolder::Locate(const std::filesystem::path& explicitDir, std::string_view appFolder) {
  if (!explicitDir.empty()) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(explicitDir, ec);
    if (ec) return {{}, fmt::format("cannot use the data folder {}: {}", explicitDir.string(), ec.message())};
    return {absolute.lexically_normal(), {}};
  }
  const std::filesystem::path xdg(Env("XDG_DATA_HOME"));
  if (!xdg.empty() && xdg.is_absolute()) return {(xdg / appFolder).lexically_normal(), {}};
  const std::filesystem::path home(Env("HOME"));
  if (home.empty())
    return {{},
            "cannot find the data folder: no --data-dir given and neither $XDG_DATA_HOME nor $HOME is set"};
  std::error_code ec;
  std::filesystem::path absoluteHome = std::filesystem::absolute(home, ec);
  if (ec)
    return {{}, fmt::format("cannot use $HOME ({}) for the data folder: {}", home.string(), ec.message())};
  return {(absoluteHome / ".local" / "share" / appFolder).lexically_normal(), {}};
}

DataFolderResult DataFolder::Open(const std::filesystem::path& explicitDir, std::string_view appFolder) {
  DataFolderPath located = Locate(explicitDir, appFolder);
  if (!located.ok()) return {std::nullopt, std::move(located.error)};
  FileStatus created = EnsureFolder(located.path);
  if (!created.ok()) return {std::nullopt, std::move(created.error)};
  return {DataFolder(std::move(located.path)), {}};
}

// The asserts matter because operator/ drops root_ when its right side is absolute.
std::filesystem::path DataFolder::File(std::string_view relative) const {
  const std::filesystem::path rel(relative);
  assert(!rel.empty() && rel.is_relative() && "data folder files are named relative to the folder");
  for ([[maybe_unused]] const auto& part : rel)
    assert(part != ".." && "a data folder file must stay inside it");
  return root_ / rel;
}

std::string UnsafeRelativeName(std::string_view name, bool allowSubfolders) {
  if (name.empty()) return "is empty";
  if (name.find('\0') != std::string_view::npos) return "holds a NUL byte";
  if (name.find('\\') != std::string_view::npos) return "holds a backslash";
  if (name.front() == '/') return "is an absolute path";
  if (!allowSubfolders && name.find('/') != std::string_view::npos) return "holds a '/'";
  // Walks the parts between slashes. The <= lets a trailing slash yield one last empty part: for
  // "a/" the second round has start 2 and size 2, so the name is refused. "a/b" ends with start 4
  // past size 3.
  std::size_t start = 0;
  while (start <= name.size()) {
    const std::size_t end = std::min(name.find('/', start), name.size());
    const std::string_view part = name.substr(start, end - start);
    if (part.empty()) return "holds an empty folder name";
    if (part == "." || part == "..") return "climbs with '" + std::string(part) + "'";
    start = end + 1;
  }
  return {};
}

bool StaysInside(const std::filesystem::path& root, const std::filesystem::path& path) {
  std::error_code ec;
  const std::filesystem::path base = std::filesystem::weakly_canonical(root, ec);
  if (ec) return false;
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, ec);
  if (ec) return false;
  // Compares whole parts, not characters: from /d/app, /d/app/x gives "x", but /d/app2 gives
  // "../app2" and is outside. The root itself gives "." and counts as inside. An empty result
  // means no relative path exists.
  const std::filesystem::path rel = resolved.lexically_relative(base);
  return !rel.empty() && *rel.begin() != "..";
}

FileStatus EnsureFolder(const std::filesystem::path& folder) {
  std::error_code ec;
  // An error here is not reported: create_directories runs next and resets ec with its own
  // outcome.
  if (std::filesystem::is_directory(folder, ec)) return {};
  std::filesystem::create_directories(folder, ec);
  if (ec) return {fmt::format("cannot create the folder {}: {}", folder.string(), ec.message())};
  // create_directories reports success when the last part exists as a file on some library versions.
  if (!std::filesystem::is_directory(folder, ec))
    return {fmt::format("cannot create the folder {}: a file of that name is in the way", folder.string())};
  return {};
}

}  // namespace vl
