/*
 * Checks how asset paths are vetted and turned into files under a data root, how that root is
 * chosen, and how the layer name table is read from JSON. Bad paths, missing files and bad tables
 * are reported as DataError, whose text names the place at fault. The file tests read the shared
 * fixture folder, while the layer tests parse JSON held in the code.
 */
#include "engine/assets/asset_database.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/assets/layer_names.h"
#include "engine/core/data_node.h"
#include "tests/engine/assets/test_types.h"

namespace vl::testing {
namespace {

TEST(AssetDatabase, AcceptsOnlyPathsInsideTheDataFolder) {
  // 'Templates/../../x' climbs out only after entering a folder, so looking at the start of a path
  // is not enough. A single dot is harmless and passes.
  const struct {
    const char* path;
    bool ok;
  } cases[] = {
      {"Templates/Player.json", true},
      {"Configs/GameConfig.json", true},
      {"a/./b.json", true},
      {"", false},
      {"/etc/passwd", false},
      {"../x.json", false},
      {"Templates/../../x", false},
      {"Templates//x.json", false},
      {"Templates\\x.json", false},
      {"Templates/", false},
  };
  // CheckAssetPath returns an empty result for a path it accepts.
  for (const auto& c : cases)
    EXPECT_EQ(AssetDatabase::CheckAssetPath(c.path).empty(), c.ok) << "'" << c.path << "'";
}

TEST(AssetDatabase, MapsAssetPathsToFilesUnderTheRoot) {
  AssetDatabase db(AssetFixtures());
  EXPECT_EQ(db.FileOf("Templates/Coin.json"), AssetFixtures() / "Templates" / "Coin.json");
  EXPECT_TRUE(db.Exists("Templates/Coin.json"));
  EXPECT_FALSE(db.Exists("Templates/Gone.json"));
  EXPECT_FALSE(db.Exists("Templates")) << "a folder is no asset";
  EXPECT_NE(db.ReadText("Templates/Coin.json").find("\"Coin\""), std::string::npos);
  try {
    db.ReadText("Templates/Gone.json");
    FAIL() << "read a missing file";
  } catch (const DataError& e) {
    // The error carries the asset path in file(), while its text must also hold the full path on
    // disk.
    EXPECT_EQ(e.file(), "Templates/Gone.json");
    EXPECT_NE(std::string(e.what()).find((AssetFixtures() / "Templates" / "Gone.json").string()),
              std::string::npos)
        << "names the file it looked for: " << e.what();
  }
  EXPECT_THROW(db.FileOf("../outside.json"), DataError);
}

TEST(AssetDatabase, DefaultRootFollowsTheEnvironment) {
  const char* saved = std::getenv("VL_DATA_ROOT");
  // Copied because the pointer from getenv may no longer be valid once the variable is changed.
  const std::string previous = saved ? saved : "";
  ::setenv("VL_DATA_ROOT", "/some/where/data", 1);
  EXPECT_EQ(AssetDatabase::DefaultRoot(), std::filesystem::path("/some/where/data"));
  ::unsetenv("VL_DATA_ROOT");
  const std::filesystem::path fallback = AssetDatabase::DefaultRoot();
  EXPECT_EQ(fallback.filename(), "data");
  // Without a saved value nothing is left to do, as the variable is already unset.
  if (saved) ::setenv("VL_DATA_ROOT", previous.c_str(), 1);
}

TEST(LayerNames, StartWithTheUsualTableAndReadReplacementsFromData) {
  LayerNames layers;
  EXPECT_EQ(layers.Index("Default"), 0);
  EXPECT_EQ(layers.Index("UI"), 5);
  EXPECT_EQ(layers.Index("Nope"), -1);
  EXPECT_EQ(layers.Index(""), -1) << "unnamed layers are not found by an empty name";

  // A null entry leaves its layer unnamed but still takes up an index, which puts 'Sand' at 3.
  layers.Read(DataDocument::Parse(R"(["Default", "Vehicle", null, "Sand"])", "Configs/Layers.json").root());
  EXPECT_EQ(layers.Index("Sand"), 3);
  EXPECT_EQ(layers.Index("UI"), -1) << "the table is replaced, not merged";
  EXPECT_EQ(layers.Name(1), "Vehicle");
  // An index past the end of the table gives an empty name instead of failing.
  EXPECT_EQ(layers.Name(40), "");

  const struct {
    const char* json;
    const char* expected;
  } bad[] = {
      {R"(["A", "B", "A"])", "Configs/Layers.json: [2]: layer name 'A' is used twice"},
      {R"({"A": 1})", "Configs/Layers.json: (root): expected an array of layer names"},
      {R"(["A", 3])", "Configs/Layers.json: [1]: expected a string"},
  };
  for (const auto& c : bad) {
    try {
      layers.Read(DataDocument::Parse(c.json, "Configs/Layers.json").root());
      ADD_FAILURE() << c.json;
    } catch (const DataError& e) {
      // rfind from position 0 can match only at the start, so this tests for a prefix.
      EXPECT_EQ(std::string(e.what()).rfind(c.expected, 0), 0u) << e.what();
    }
  }
  // Builds 33 names, L0 to L32. They all differ, so it is their number that is refused, not a
  // repeat.
  std::string many = "[";
  for (int i = 0; i < 33; ++i) many += (i ? ",\"L" : "\"L") + std::to_string(i) + "\"";
  many += "]";
  EXPECT_THROW(layers.Read(DataDocument::Parse(many, "Configs/Layers.json").root()), DataError);
  // Covers the failed reads above too: the row 'A', 'B', 'A' fails only at its third entry, and
  // its first two must not reach the table.
  EXPECT_EQ(layers.Index("Sand"), 3) << "a failed read leaves the table as it was";
}

}  // namespace
}  // namespace vl::testing
