// The snapshot reader against the layouts the standard BinaryFormatter writes: every graph under
// tests/fixtures/snapshot/standard (written by mono, see Layouts.cs there) is read with our decoder and must
// mean what the standard reader read back from the same bytes (the .txt beside it); and what it reads must
// write back to bytes that read the same again. The graphs it must refuse lie under refused/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/nrbf/codec.h"
#include "game/persistence/snapshot_records.h"
#include "tests/game/persistence/canonical_dump.h"

namespace game {
namespace {

std::filesystem::path Standard() {
  const char* fixtures = std::getenv("VL_FIXTURES");
  return std::filesystem::path(fixtures ? fixtures : "tests/fixtures") / "snapshot" / "standard";
}

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
  const std::string text = ReadText(path);
  return {text.begin(), text.end()};
}

std::vector<std::filesystem::path> Files(const std::filesystem::path& dir, std::string_view extension) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.path().extension() == extension) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

TEST(StandardLayouts, EveryGraphTheStandardWriterWroteMeansWhatTheStandardReaderRead) {
  const std::vector<std::filesystem::path> files = Files(Standard(), ".sav");
  ASSERT_FALSE(files.empty()) << "no fixtures in " << Standard();
  for (const auto& file : files) {
    SCOPED_TRACE(file.filename().string());
    const vl::nrbf::DecodeResult read = vl::nrbf::Decode(ReadBytes(file), SnapshotSchema());
    ASSERT_TRUE(read.ok()) << read.error;
    std::string ours;
    Dump(read.value, ours);
    std::filesystem::path dump = file;
    EXPECT_EQ(ours + "\n", ReadText(dump.replace_extension(".txt")));

    // Kept whole: written back in our layout, the graph reads the same.
    std::vector<std::uint8_t> again;
    const vl::nrbf::EncodeStatus written = vl::nrbf::Encode(read.value, SnapshotSchema(), again);
    ASSERT_TRUE(written.ok()) << written.error;
    const vl::nrbf::DecodeResult reread = vl::nrbf::Decode(again, SnapshotSchema());
    ASSERT_TRUE(reread.ok()) << reread.error;
    EXPECT_TRUE(reread.value == read.value);
  }
}

// What the reader refuses it names: the byte, the record and the type, or the object and the fault.
TEST(StandardLayouts, WhatTheGameCannotReadIsRefusedWithWhereAndWhat) {
  struct Case {
    const char* file;
    const char* error;
  } const cases[] = {
      {"cycle.sav", "a cycle: the object contains itself"},
      {"cycle-root.sav", "object 1: a cycle"},
      {"comparer.sav", "(SystemClassWithMembersAndTypes) of type 'System.OrdinalComparer"},
      {"unknown-class.sav",
       "record 0x05 (ClassWithMembersAndTypes) of type 'Stranger' is not one the game reads"},
      {"subclass.sav", "of type 'BigZone' is not one the game reads"},
      {"unknown-list.sav", "of type 'System.Collections.Generic.List`1[[Stranger, GameData"},
      {"two-dimensions.sav", "only single-dimensional arrays are read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const vl::nrbf::DecodeResult read =
        vl::nrbf::Decode(ReadBytes(Standard() / "refused" / c.file), SnapshotSchema());
    ASSERT_FALSE(read.ok());
    EXPECT_NE(read.error.find(c.error), std::string::npos) << read.error;
    EXPECT_TRUE(read.value.IsNull());
  }
}

}  // namespace
}  // namespace game
