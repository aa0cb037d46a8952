#pragma once
// Line scans over the source tree for the structure checks: each finding is "file:line: text", so a
// failing check names the place to mend.
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace vl::structure {

// The .h and .cpp files under root/folder, for each folder that exists, in the order the folders are given.
std::vector<std::filesystem::path> SourceFiles(const std::filesystem::path& root,
                                               const std::vector<std::string>& folders);

// Each line of the .h and .cpp files under root/folder (for each folder that exists) whose code before a
// "//" comment matches `pattern`, as "file:line: text" with the file relative to root.
std::vector<std::string> LinesMatching(const std::filesystem::path& root,
                                       const std::vector<std::string>& folders, const std::regex& pattern);

// The findings one to a line, for a failure message.
std::string Joined(const std::vector<std::string>& lines);

}  // namespace vl::structure
