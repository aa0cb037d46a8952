// Every random draw of the game comes from vl::RandomSource, so that the run's seed decides the session. A
// generator of its own anywhere in game/ or app/ (a function-local static, a fixed seed, the device's
// entropy) would escape the seed; this check names the file and line of each.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tests/structure/source_scan.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using vl::structure::Joined;

// "file:line: text" for each line outside a // comment that makes or feeds a standard generator.
std::vector<std::string> OwnGenerators(const fs::path& root, const std::vector<std::string>& folders) {
  static const std::regex kGenerator(
      R"(#\s*include\s*<random>|\bstd::(mt19937|mt19937_64|minstd_rand0?|ranlux\w*|knuth_b|default_random_engine|random_device|\w+_distribution|s?rand)\b|(^|[^.\w>:])s?rand\s*\()");
  return vl::structure::LinesMatching(root, folders, kGenerator);
}

TEST(RandomSources, TheGameDrawsOnlyFromTheSeededSource) {
  const std::vector<std::string> found = OwnGenerators(VL_SOURCE_ROOT, {"game", "app"});
  EXPECT_TRUE(found.empty()) << "take a stream from vl::RandomSource::Global() instead:\n" << Joined(found);
}

TEST(RandomSources, TheCheckFindsEachKindOfOwnGenerator) {
  const vl::test::TempDir root{"vl_random_sources"};
  fs::create_directories(root / "game");
  std::ofstream(root / "game" / "bad.cpp") << "#include <random>\n"
                                              "static std::mt19937 rng(7);\n"
                                              "int a = rand() % 6 + std::rand();\n"
                                              "float b = std::uniform_real_distribution<float>(0, 1)(rng);\n";
  std::ofstream(root / "game" / "good.cpp") << "// not std::mt19937: a stream of the source\n"
                                               "int c = stream.rand(3) + operand(2) + x->rand(1);\n"
                                               "auto d = vl::RandomSource::Global().Next(\"Site\");\n";
  const std::vector<std::string> found = OwnGenerators(root, {"game"});
  ASSERT_EQ(found.size(), 4u) << Joined(found);
  EXPECT_EQ(found[0].rfind("game/bad.cpp:1:", 0), 0u) << found[0];
  EXPECT_EQ(found[3].rfind("game/bad.cpp:4:", 0), 0u) << found[3];
}

}  // namespace
