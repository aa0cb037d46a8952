#include "engine/assets/asset_database.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/core/data_node.h"

namespace vl {

AssetDatabase::AssetDatabase() : root_(DefaultRoot()) {}
AssetDatabase::AssetDatabase(std::filesystem::path root) : root_(std::move(root)) {}

AssetDatabase& AssetDatabase::Global() {
  // Built on the first call, so the environment and the folders are consulted then; a later change
  // of VL_DATA_ROOT has no effect on it.
  static AssetDatabase database;
  return database;
}

std::filesystem::path AssetDatabase::DefaultRoot() {
  if (const char* env = std::getenv("VL_DATA_ROOT"); env && *env) return env;
  std::error_code ec;
  if (const std::filesystem::path exe = ExecutableFolder(); !exe.empty()) {
    const std::filesystem::path beside = exe / "data";
    if (std::filesystem::is_directory(beside, ec)) return beside;
  }
  return std::filesystem::current_path() / "data";
}

std::filesystem::path AssetDatabase::ExecutableFolder() {
  // /proc/self/exe is Linux's; elsewhere the callers fall back to the working directory anyway.
  char exe[4096];
  const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof(exe) - 1);
  if (n <= 0) return {};
  exe[n] = '\0';
  return std::filesystem::path(exe).parent_path();
}

std::filesystem::path AssetDatabase::root() const {
  std::lock_guard lock(mutex_);
  return root_;
}

void AssetDatabase::SetRoot(std::filesystem::path root) {
  std::lock_guard lock(mutex_);
  root_ = std::move(root);
}

std::string AssetDatabase::CheckAssetPath(std::string_view assetPath) {
  if (assetPath.empty()) return "empty asset path";
  if (assetPath.front() == '/' || assetPath.find('\\') != std::string_view::npos)
    return "asset path '" + std::string(assetPath) + "' must be relative to the data folder and use '/'";
  if (assetPath.find('\0') != std::string_view::npos) return "asset path contains a NUL character";
  size_t start = 0;
  // The bound includes size() so that a trailing slash is caught: for "Levels/" the second pass
  // starts at 7, equal to the size, and finds an empty segment. For "a/b" start ends at 4, past
  // the size of 3, and the loop stops.
  while (start <= assetPath.size()) {
    const size_t slash = std::min(assetPath.find('/', start), assetPath.size());
    const std::string_view part = assetPath.substr(start, slash - start);
    // Whole segments are compared, so a name such as "..a" passes.
    if (part.empty() || part == "..")
      return "asset path '" + std::string(assetPath) + "' has an empty or '..' segment";
    start = slash + 1;
  }
  return "";
}

std::filesystem::path AssetDatabase::FileOf(std::string_view assetPath) const {
  const std::string problem = CheckAssetPath(assetPath);
  if (!problem.empty()) throw DataError(std::string(assetPath), "", problem);
  return root() / std::filesystem::path(std::string(assetPath));
}

bool AssetDatabase::Exists(std::string_view assetPath) const {
  if (!CheckAssetPath(assetPath).empty()) return false;
  std::error_code ec;
  // The error_code overload makes a file system error count as false instead of throwing; a folder
  // is false too.
  return std::filesystem::is_regular_file(root() / std::filesystem::path(std::string(assetPath)), ec);
}

std::string AssetDatabase::ReadText(std::string_view assetPath) const {
  const std::filesystem::path file = FileOf(assetPath);
  std::error_code ec;
  // Opening a folder as a stream can succeed on Linux, so it is tested for first to give a clear
  // message.
  if (std::filesystem::is_directory(file, ec))
    throw DataError(std::string(assetPath), "", "is a folder, not a file (" + file.string() + ")");
  std::ifstream in(file, std::ios::binary);
  if (!in) throw DataError(std::string(assetPath), "", "cannot open the file " + file.string());
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) throw DataError(std::string(assetPath), "", "cannot read the file " + file.string());
  return std::move(buffer).str();
}

DataDocument AssetDatabase::LoadDocument(std::string_view assetPath) const {
  return ParseDocument(ReadText(assetPath), std::string(assetPath));
}

DataDocument AssetDatabase::ParseDocument(std::string_view text, const std::string& assetPath) {
  try {
    return DataDocument::Parse(text, assetPath);
  } catch (const DataError&) {
    // Rethrown as it is, so the handler below does not wrap it and its own location survives.
    throw;
  } catch (const std::exception& e) {
    // The parser reports a few failures (numeric overflow) in its own exception type.
    throw DataError(assetPath, "", std::string("cannot parse the file: ") + e.what());
  }
}

}  // namespace vl
