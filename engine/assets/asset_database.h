#pragma once
// The data root: where configuration assets, templates and levels live, and how an asset path such as
// "Templates/Player.json" maps to a file. Asset paths are relative to the root, use '/' and never leave it.
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

namespace vl {

class DataDocument;

class AssetDatabase {
 public:
  AssetDatabase();  // rooted at DefaultRoot()
  explicit AssetDatabase(std::filesystem::path root);

  // The process-wide database that the game's configuration store and template cache use.
  static AssetDatabase& Global();

  // $VL_DATA_ROOT when set; else "data" next to the executable when that folder exists; else "data" in the
  // working directory.
  static std::filesystem::path DefaultRoot();
  // The folder of the running program (/proc/self/exe's); empty where that cannot be read.
  static std::filesystem::path ExecutableFolder();

  std::filesystem::path root() const;
  void SetRoot(std::filesystem::path root);

  // The file of an asset path; a path that is empty, absolute or climbs out with ".." is a DataError.
  std::filesystem::path FileOf(std::string_view assetPath) const;
  bool Exists(std::string_view assetPath) const;  // false for a malformed path too
  // Reads the whole file; a missing or unreadable file is a DataError naming the asset path and the file.
  std::string ReadText(std::string_view assetPath) const;

  // Reads and parses a data file (ReadText, then ParseDocument).
  DataDocument LoadDocument(std::string_view assetPath) const;
  // DataDocument::Parse, with every parser failure (a number too large for a double, too) as a DataError.
  static DataDocument ParseDocument(std::string_view text, const std::string& assetPath);

  // The problem with an asset path, or "" when it is acceptable.
  static std::string CheckAssetPath(std::string_view assetPath);

 private:
  mutable std::mutex mutex_;  // the root may be read by the template loader's worker
  std::filesystem::path root_;
};

}  // namespace vl
