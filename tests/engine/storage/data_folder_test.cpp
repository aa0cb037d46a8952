/*
 * Checks how the data folder's path is chosen and how the folder is then created. Locate works out
 * a path from the explicit argument, XDG_DATA_HOME and HOME without touching the disk; Open also
 * makes the folder and hands back an object that builds file paths inside it. Because the choice
 * depends on process-wide state, the tests change the environment or working folder and put it
 * back afterwards.
 */
#include "engine/storage/data_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "tests/support/temp_dir.h"

namespace vl {
namespace {

using test::TempDir;
using test::WriteAll;

// Sets or clears an environment variable for one test and puts the old value back afterwards.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    // The text behind getenv's pointer may change once the variable is set, so it is copied before
    // Apply runs.
    if (const char* old = std::getenv(name)) old_ = old;
    Apply(value);
  }
  ~ScopedEnv() { Apply(old_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // nullopt removes the variable, while an empty string leaves it set but empty; the table below
  // tests both.
  void Apply(const std::optional<std::string>& value) {
    if (value)
      ::setenv(name_, value->c_str(), 1);
    else
      ::unsetenv(name_);
  }
  // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
  const char* name_;
  // Stays empty if the variable was not set before, which makes the destructor unset it again.
  std::optional<std::string> old_;
};

TEST(DataFolder, LocateFollowsTheOrderExplicitThenXdgThenHome) {
  TempDir dir;
  const std::string explicitDir = (dir / "custom").string();
  const std::string xdg = (dir / "xdg").string();
  const std::string home = (dir / "home").string();
  const struct {
    const char* name;
    const char* explicitDir;  // "E" stands for explicitDir
    std::optional<std::string> xdg, home;
    std::string want;  // empty: an error is expected
  } cases[] = {
      {"explicit wins over both", "E", xdg, home, explicitDir},
      {"xdg over home", "", xdg, home, xdg + "/somegame"},
      {"xdg with a trailing slash", "", xdg + "/", home, xdg + "/somegame"},
      {"relative xdg is ignored", "", "relative/share", home, home + "/.local/share/somegame"},
      {"empty xdg is ignored", "", "", home, home + "/.local/share/somegame"},
      {"no xdg", "", std::nullopt, home, home + "/.local/share/somegame"},
      {"explicit needs no home", "E", std::nullopt, std::nullopt, explicitDir},
      {"nothing set", "", std::nullopt, std::nullopt, ""},
      {"empty home", "", std::nullopt, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both variables are restored at the end of each pass, so no row sees the values of the one
    // before.
    ScopedEnv xdgEnv("XDG_DATA_HOME", c.xdg);
    ScopedEnv homeEnv("HOME", c.home);
    const DataFolderPath located =
        DataFolder::Locate(std::string(c.explicitDir) == "E" ? explicitDir : "", "somegame");
    if (c.want.empty()) {
      EXPECT_FALSE(located.ok());
      EXPECT_NE(located.error.find("$HOME"), std::string::npos) << located.error;
    } else {
      ASSERT_TRUE(located.ok()) << located.error;
      EXPECT_EQ(located.path, std::filesystem::path(c.want));
    }
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "custom"));  // locating touches nothing
  EXPECT_FALSE(std::filesystem::exists(dir / "xdg"));
}

TEST(DataFolder, ARelativeExplicitFolderIsTakenFromTheWorkingFolder) {
  TempDir dir;
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  const DataFolderPath located = DataFolder::Locate("saves/../play", "somegame");
  // Put back before the ASSERT, which may leave the test early and would strand later tests in
  // this folder.
  std::filesystem::current_path(previous);
  ASSERT_TRUE(located.ok()) << located.error;
  // The temporary path may contain links, while the working folder is reported resolved, hence
  // canonical. It needs an existing path, so "play", which is not created, is appended afterwards.
  EXPECT_EQ(located.path, std::filesystem::canonical(dir.path()) / "play");
}

TEST(DataFolder, OpenCreatesTheFolderWithItsParents) {
  TempDir dir;
  // Neither "a" nor "b" exists yet, so Open has three levels to make.
  ScopedEnv xdgEnv("XDG_DATA_HOME", (dir / "a" / "b").string());
  const DataFolderResult opened = DataFolder::Open("", "somegame");
  ASSERT_TRUE(opened.ok()) << opened.error;
  EXPECT_TRUE(std::filesystem::is_directory(dir / "a" / "b" / "somegame"));
  EXPECT_EQ(opened.folder->path(), dir / "a" / "b" / "somegame");
  EXPECT_EQ(opened.folder->File("Saves/SaveData.sav"),
            dir / "a" / "b" / "somegame" / "Saves" / "SaveData.sav");
  EXPECT_TRUE(DataFolder::Open("", "somegame").ok());  // an existing folder is fine
}

TEST(DataFolder, OpenFailsClearlyWhenAFileIsInTheWay) {
  TempDir dir;
  WriteAll(dir / "blocker", "not a folder");
  // The first target is the file itself, the second would need that file as its parent; the error
  // must name the requested path in both cases.
  for (const auto& target : {dir / "blocker", dir / "blocker" / "inner"}) {
    SCOPED_TRACE(target.string());
    const DataFolderResult opened = DataFolder::Open(target, "somegame");
    EXPECT_FALSE(opened.ok());
    EXPECT_FALSE(opened.folder.has_value());
    EXPECT_NE(opened.error.find(target.string()), std::string::npos) << opened.error;
  }
  EXPECT_EQ(test::ReadAll(dir / "blocker"), "not a folder");
}

}  // namespace
}  // namespace vl
