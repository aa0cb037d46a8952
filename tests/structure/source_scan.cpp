/*
 * Walks the source folders for the structure checks and reports the lines that match a pattern.
 */
#include "tests/structure/source_scan.h"

#include <fstream>

namespace vl::structure {

namespace fs = std::filesystem;

std::vector<fs::path> SourceFiles(const fs::path& root, const std::vector<std::string>& folders) {
  std::vector<fs::path> files;
  for (const std::string& folder : folders) {
    // The directory iterator throws on a missing folder, so it is skipped here.
    if (!fs::exists(root / folder)) continue;
    // The order of files within a folder is whatever the file system gives; nothing is sorted.
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      const std::string ext = entry.path().extension().string();
      if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp")) files.push_back(entry.path());
    }
  }
  return files;
}

std::vector<std::string> LinesMatching(const fs::path& root, const std::vector<std::string>& folders,
                                       const std::regex& pattern) {
  std::vector<std::string> found;
  for (const fs::path& file : SourceFiles(root, folders)) {
    std::ifstream in(file);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      // Without a "//" the find gives npos and the whole line is kept. Only this part is matched,
      // but the finding shows the full line.
      const std::string code = line.substr(0, line.find("//"));
      if (std::regex_search(code, pattern))
        found.push_back(fs::relative(file, root).string() + ":" + std::to_string(number) + ": " + line);
    }
  }
  return found;
}

// No findings give an empty string.
std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  return all;
}

}  // namespace vl::structure
