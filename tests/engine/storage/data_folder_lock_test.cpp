/*
 * Checks that one owner at a time holds a data folder through a lock file containing its process
 * id. Acquire reports one of three outcomes: locked, in use by another owner, or unlocked because
 * the file could not be made. The lock lasts as long as the returned object, so the tests control
 * ownership through the lifetime of the results.
 */
#include "engine/storage/data_folder_lock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "temp_dir.h"

namespace vl {
namespace {

using test::ReadAll;
using test::TempDir;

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

  // Destroying the lock object is what gives up the folder. The new Acquire below succeeds because
  // of it.
  first.lock.reset();
  EXPECT_FALSE(std::filesystem::exists(dir / "somegame.lock")) << "released and removed";
  EXPECT_EQ(DataFolderLock::Acquire(dir.path(), "somegame.lock").status, DataFolderLock::Status::Locked);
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
