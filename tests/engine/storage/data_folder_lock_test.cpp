#include "engine/storage/data_folder_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/temp_dir.h"

namespace vl {
namespace {

using test::ReadAll;
using test::TempDir;
using test::WriteAll;

// The tests run in a single process, so this id is both the one written into the file and the one
// a refused owner is told about.
const std::string kOurPid = std::to_string(static_cast<long>(getpid()));

TEST(DataFolderLock, ASecondOwnerIsRefusedWithTheFirstOnesProcessId) {
  TempDir dir;
  DataFolderLock::Result first = DataFolderLock::Acquire(dir.path(), "somegame.lock");
  ASSERT_EQ(first.status, DataFolderLock::Status::Locked) << first.error;
  EXPECT_EQ(ReadAll(dir / "somegame.lock"), kOurPid + "\n");

  // A second open of the file is a second owner to flock, as another game would be.
  DataFolderLock::Result second = DataFolderLock::Acquire(dir.path(), "somegame.lock");
  EXPECT_EQ(second.status, DataFolderLock::Status::InUse);
  EXPECT_EQ(second.lock, nullptr);
  EXPECT_NE(second.error.find("is in use by another running game (process " + kOurPid + ")"),
            std::string::npos)
      << second.error;
  EXPECT_NE(second.error.find(dir.path().string()), std::string::npos) << second.error;

  first.lock.reset();
  EXPECT_EQ(ReadAll(dir / "somegame.lock"), "") << "released: the file stays, naming no owner";
  EXPECT_EQ(DataFolderLock::Acquire(dir.path(), "somegame.lock").status, DataFolderLock::Status::Locked);
}

// The handover: a game quits while another starter has opened the lock file and not yet locked it, and a
// third starts after. The second then owns the folder, so the third must be refused; with a lock file that
// is removed on release the second would lock the removed file and the third a new one, both running.
TEST(DataFolderLock, AStarterCaughtBetweenOpenAndLockDuringAHandoverIsTheOnlyOwner) {
  TempDir dir;
  const std::filesystem::path file = dir / "somegame.lock";
  DataFolderLock::Result first = DataFolderLock::Acquire(dir.path(), "somegame.lock");
  ASSERT_EQ(first.status, DataFolderLock::Status::Locked) << first.error;

  const int second = open(file.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);  // the starter, paused here
  ASSERT_GE(second, 0);
  first.lock.reset();                              // the first game quits
  ASSERT_EQ(flock(second, LOCK_EX | LOCK_NB), 0);  // the paused starter goes on and takes the folder
  const DataFolderLock::Result third = DataFolderLock::Acquire(dir.path(), "somegame.lock");
  EXPECT_EQ(third.status, DataFolderLock::Status::InUse) << "two games would own the folder";
  close(second);
  EXPECT_EQ(DataFolderLock::Acquire(dir.path(), "somegame.lock").status, DataFolderLock::Status::Locked);
}

// Whatever lies under the lock's name that is not our own plain file is refused untouched.
TEST(DataFolderLock, ALinkOrSpecialFileUnderTheLocksNameIsRefusedAndLeftAlone) {
  struct Case {
    const char* what;
    void (*plant)(const std::filesystem::path& lock, const std::filesystem::path& outside);
    const char* message;
  };
  const Case cases[] = {
      {"symlink",
       [](const auto& lock, const auto& outside) { std::filesystem::create_symlink(outside, lock); },
       "is a symbolic link"},
      {"hard link",
       [](const auto& lock, const auto& outside) { std::filesystem::create_hard_link(outside, lock); },
       "not a plain file of its own"},
      {"fifo", [](const auto& lock, const auto&) { ASSERT_EQ(mkfifo(lock.c_str(), 0644), 0); },
       "not a plain file of its own"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir, elsewhere;
    const std::filesystem::path outside = elsewhere / "precious.txt";
    WriteAll(outside, "keep me");
    c.plant(dir / "somegame.lock", outside);
    DataFolderLock::Result r = DataFolderLock::Acquire(dir.path(), "somegame.lock");
    EXPECT_EQ(r.status, DataFolderLock::Status::Refused);
    EXPECT_EQ(r.lock, nullptr);
    EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
    EXPECT_NE(r.error.find("somegame.lock"), std::string::npos) << r.error;
    EXPECT_EQ(ReadAll(outside), "keep me");
  }
}

TEST(DataFolderLock, AStaleLockLeftByACrashIsTakenOver) {
  TempDir dir;
  // The unnamed stream closes at the end of this statement, so the text is on disk before Acquire
  // looks. Ownership follows the flock and not the file's existence or content, and the old number
  // must be replaced completely.
  std::ofstream(dir / "somegame.lock") << "99999999\n";  // nobody holds it
  DataFolderLock::Result r = DataFolderLock::Acquire(dir.path(), "somegame.lock");
  ASSERT_EQ(r.status, DataFolderLock::Status::Locked) << r.error;
  EXPECT_EQ(ReadAll(dir / "somegame.lock"), kOurPid + "\n");
}

TEST(DataFolderLock, AFolderWhereNoFileCanBeMadeIsUsedUnlocked) {
  TempDir dir;
  // Permissions do not bind root; an immutable folder does (where the file system has the flag).
  const bool root = geteuid() == 0;
  const std::string immutable = "chattr +i '" + dir.path().string() + "' 2>/dev/null";
  // Without the flag, root could still create the file and the case would test nothing, so it is
  // skipped.
  if (root && std::system(immutable.c_str()) != 0) {
    GTEST_SKIP() << "cannot make a folder read-only here";
  }
  if (!root)
    std::filesystem::permissions(dir.path(),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  DataFolderLock::Result r = DataFolderLock::Acquire(dir.path(), "somegame.lock");
  if (root) {
    // The folder is made writable again before the checks, so that it can be removed even if one
    // of them fails.
    EXPECT_EQ(std::system(("chattr -i '" + dir.path().string() + "'").c_str()), 0);
  }
  if (!root) std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
  // Unlocked is a different answer from InUse: no other owner was found. There is no lock object
  // to hold, and the error text still names the file that could not be made.
  EXPECT_EQ(r.status, DataFolderLock::Status::Unlocked);
  EXPECT_EQ(r.lock, nullptr);
  EXPECT_NE(r.error.find("somegame.lock"), std::string::npos) << r.error;
}

}  // namespace
}  // namespace vl
