/*
 * Checks whole-file writing and reading against real files in a temporary folder. AtomicWriteFile
 * must either replace the target completely or leave the folder as it was, so the tests compare
 * the content as well as the list of names. ReadFileBytes must return the whole content, or an
 * error and no bytes when the path is unusable or the file exceeds the limit.
 */
#include "engine/storage/atomic_file.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace vl {
namespace {

using test::ReadAll;
using test::TempDir;
using test::WriteAll;

TEST(AtomicWriteFile, ReplacesTheContentAndLeavesNoTemporaryFile) {
  TempDir dir;
  const auto target = dir / "SaveData.sav";
  const std::string binary("\0\x01\xff\r\n\x1a end", 9);
  // New file, then a shorter content over a longer one (no tail of the old content may survive), then
  // nothing.
  for (const std::string& content : {std::string(70000, 'L'), binary, std::string()}) {
    SCOPED_TRACE(content.size());
    const FileStatus status = AtomicWriteFile(target, content);
    ASSERT_TRUE(status.ok()) << status.error;
    // Wrapped in EXPECT_TRUE so that a mismatch does not print up to 70000 bytes.
    EXPECT_TRUE(ReadAll(target) == content);
    EXPECT_EQ(dir.Names(), std::set<std::string>{"SaveData.sav"});
  }
}

TEST(AtomicWriteFile, AFailureNamesTheFileAndLeavesEverythingAsItWas) {
  TempDir dir;
  {
    // The parent folder does not exist, and the failed write must not create it.
    const auto target = dir / "missing-folder" / "x.sav";
    const FileStatus status = AtomicWriteFile(target, "data");
    EXPECT_FALSE(status.ok());
    EXPECT_NE(status.error.find(target.string()), std::string::npos) << status.error;
    EXPECT_TRUE(dir.Names().empty());
  }
  {
    // The rename fails only after the temporary file was written: it must be cleaned away.
    const auto target = dir / "taken";
    // A plain file cannot be renamed over a directory; the file inside shows at the end that the
    // directory was left intact.
    std::filesystem::create_directory(target);
    WriteAll(target / "inside", "keep");
    const FileStatus status = AtomicWriteFile(target, "data");
    EXPECT_FALSE(status.ok());
    EXPECT_NE(status.error.find(target.string()), std::string::npos) << status.error;
    EXPECT_EQ(dir.Names(), std::set<std::string>{"taken"});
    EXPECT_EQ(ReadAll(target / "inside"), "keep");
  }
}

TEST(ReadFileBytes, ReadsWholeFilesUpToTheLimit) {
  TempDir dir;
  const std::string content("abc\0def", 7);
  WriteAll(dir / "f", content);
  WriteAll(dir / "empty", "");

  FileBytes read = ReadFileBytes(dir / "f");
  ASSERT_TRUE(read.ok()) << read.error;
  // Built from iterators so that the zero byte in the middle and what follows it are compared too.
  EXPECT_EQ(std::string(read.bytes.begin(), read.bytes.end()), content);
  // The limit is inclusive: 7 bytes pass at 7, while the error test below has 100 bytes refused at
  // 99.
  read = ReadFileBytes(dir / "f", content.size());  // exactly at the limit
  ASSERT_TRUE(read.ok()) << read.error;
  EXPECT_EQ(read.bytes.size(), content.size());
  read = ReadFileBytes(dir / "empty");
  ASSERT_TRUE(read.ok()) << read.error;
  // An empty file is a success, so ok() is what tells it from a failure, which has no bytes
  // either.
  EXPECT_TRUE(read.bytes.empty());
}

TEST(ReadFileBytes, ErrorsNameTheFileAndTheCause) {
  TempDir dir;
  WriteAll(dir / "big", std::string(100, 'x'));
  std::filesystem::create_directory(dir / "folder");
  const struct {
    const char* name;
    std::size_t limit;
    const char* cause;
  } cases[] = {
      {"absent", kDefaultMaxReadBytes, "No such file"},
      {"folder", kDefaultMaxReadBytes, "not a regular file"},
      {"big", 99, "limit of 99"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FileBytes read = ReadFileBytes(dir / c.name, c.limit);
    EXPECT_FALSE(read.ok());
    EXPECT_TRUE(read.bytes.empty());
    EXPECT_NE(read.error.find((dir / c.name).string()), std::string::npos) << read.error;
    EXPECT_NE(read.error.find(c.cause), std::string::npos) << read.error;
  }
}

}  // namespace
}  // namespace vl
