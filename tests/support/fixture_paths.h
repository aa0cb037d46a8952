#pragma once
// Where a test finds its files: the fixtures ($VL_FIXTURES, set by CTest, else tests/fixtures from the source
// root) and the shipped data ($VL_DATA_ROOT, else data/ beside the fixtures).
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace vl::testing {

inline std::filesystem::path FixturesRoot() {
  const char* f = std::getenv("VL_FIXTURES");
  return f ? std::filesystem::path(f) : std::filesystem::path("tests/fixtures");
}

inline std::filesystem::path ShippedData() {
  const char* d = std::getenv("VL_DATA_ROOT");
  return d ? std::filesystem::path(d) : FixturesRoot() / ".." / ".." / "data";
}

// The whole file as text; empty when it cannot be read.
inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace vl::testing
