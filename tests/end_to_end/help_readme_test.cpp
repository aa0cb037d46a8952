// The README's "Playing" section and `vellmora --help` describe the same command line: every option the
// program lists is explained there, and every option named there is one the program takes.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#ifndef VL_VELLMORA_BINARY
#error "the test needs the path of the vellmora program"
#endif
#ifndef VL_SOURCE_DATA
#error "the test needs the path of the shipped data folder"
#endif

namespace {

std::set<std::string> Options(const std::string& text, const std::regex& pattern) {
  std::set<std::string> found;
  for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it) found.insert((*it)[1]);
  return found;
}

TEST(HelpAndReadme, NameTheSameOptions) {
  std::string help;
  if (FILE* pipe = popen(VL_VELLMORA_BINARY " --help", "r")) {
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) help.append(buffer, n);
    EXPECT_EQ(pclose(pipe), 0);
  }
  std::ifstream in(std::filesystem::path(VL_SOURCE_DATA).parent_path() / "README.md");
  ASSERT_TRUE(in) << "README.md beside data/";
  std::stringstream readme;
  readme << in.rdbuf();
  const std::string text = readme.str();
  const size_t start = text.find("## Playing");
  ASSERT_NE(start, std::string::npos);
  const std::string playing = text.substr(start, text.find("\n## ", start + 1) - start);

  // --help lists each option at the start of a line; the README writes them in backticks.
  const std::set<std::string> listed = Options(help, std::regex(R"(\n  (--[a-z][a-z-]*))"));
  const std::set<std::string> explained = Options(playing, std::regex(R"(`[^`]*?(--[a-z][a-z-]*))"));
  ASSERT_GT(listed.size(), 10u) << help;
  for (const std::string& option : listed) EXPECT_TRUE(explained.count(option)) << option << " is not in the README";
  for (const std::string& option : explained) EXPECT_TRUE(listed.count(option)) << option << " is not in --help";
}

}  // namespace
