/*
 * Runs ConfigStore over JSON files in a Configs folder: the shipped fixtures for good loads and
 * refused classes, and scratch folders for contents that change or are malformed. Configure gives
 * a store the base class of configurations and the hook that words the wrong-kind message, and
 * must run before the loads that rely on either. Refusals arrive as FatalError, and the tests
 * check the message, the log and, for the tabled cases, that nothing was left in the cache.
 */
#include "engine/assets/config_store.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/fatal_error.h"
#include "engine/core/log.h"
#include "tests/engine/assets/test_types.h"
#include "tests/support/temp_dir.h"

namespace vl::testing {
namespace {

std::string GameMessage(const std::string& className) {
  return "Имя конфига " + className + " занято не конфигом";
}

// The store is built over the database, so database must stay declared before it: members are
// initialised in declaration order and destroyed in reverse.
struct ConfigStoreTest : ::testing::Test {
  ConfigStoreTest() : database(AssetFixtures()), store(database) { Configure(store); }
  // Static, so that tests with a store of their own can share the setup, also those outside this
  // fixture.
  static void Configure(ConfigStore& s) {
    s.SetConfigBase(typeid(TestConfigBase));
    s.SetWrongKindMessage(GameMessage);
  }
  AssetDatabase database;
  ConfigStore store;
  LogCapture log;
};

// A data folder of its own, for contents the shipped fixtures must not hold.
struct ScratchFolder {
  // An ofstream does not create folders; without this, Write would fail to open its file and say
  // nothing.
  ScratchFolder() { std::filesystem::create_directories(root / "Configs"); }
  void Write(const std::string& className, const std::string& text) const {
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // store reads it. Opening truncates, so a second Write replaces the first.
    std::ofstream(root / "Configs" / (className + ".json")) << text;
  }
  test::TempDir root{"vl-config"};
};

TEST_F(ConfigStoreTest, LoadsAuthoredFieldsOverConstructorDefaults) {
  const TuningConfig& config = store.Load<TuningConfig>();
  EXPECT_FLOAT_EQ(config.speed, 4.5f);
  EXPECT_EQ(config.lives, 3) << "not in the file: the constructor default";
  // The default level is 0, so 2 must come from the file, while speed reads the same as its
  // default of 1.
  EXPECT_EQ(config.stats.level, 2);
  EXPECT_FLOAT_EQ(config.stats.speed, 1.0f);
  EXPECT_EQ(config.names, (std::vector<std::string>{"first", "second"}));
  // Compares addresses: both lookups must reach one cached instance, not two equal ones.
  EXPECT_EQ(store.LoadAs<TestConfigBase>("TuningConfig"), &config) << "by name, as the base";
}

TEST_F(ConfigStoreTest, KeepsTheFirstLoadForTheProcess) {
  ScratchFolder folder;
  AssetDatabase scratch(folder.root);
  ConfigStore s(scratch);
  Configure(s);
  folder.Write("TuningConfig", R"({"lives": 5})");
  TuningConfig& first = s.Load<TuningConfig>();
  first.speed = 42.0f;  // the game may tweak its cached tuning; later lookups see the same instance
  folder.Write("TuningConfig", R"({"lives": 6})");
  // With the file gone, a lookup that went back to disk would find nothing to read, so the 5 and
  // the 42 below can only come from the held instance.
  std::filesystem::remove(folder.root / "Configs" / "TuningConfig.json");
  EXPECT_EQ(&s.Load<TuningConfig>(), &first);
  EXPECT_EQ(s.Load<TuningConfig>().lives, 5);
  EXPECT_FLOAT_EQ(s.Load<TuningConfig>().speed, 42.0f);

  // From here on `first` is not used: the test does not assume that the instance outlives Clear.
  s.Clear();
  folder.Write("TuningConfig", R"({"lives": 7})");
  EXPECT_EQ(s.Load<TuningConfig>().lives, 7) << "Clear forgets the cache";
}

struct WrongKind {
  const char* className;
  const char* detail;  // part of the detail line
};
// GoogleTest finds this by argument-dependent lookup and prints the class name for a parameter
// instead of its raw bytes.
void PrintTo(const WrongKind& c, std::ostream* os) { *os << c.className; }

// ConfigStoreTest is already a Test, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
struct ConfigWrongKind : ConfigStoreTest, ::testing::WithParamInterface<WrongKind> {};

TEST_P(ConfigWrongKind, IsFatalWithTheGamesFixedMessage) {
  const WrongKind& c = GetParam();
  const std::string message = GameMessage(c.className);
  // Caught by hand because both the message and the detail are checked, which EXPECT_THROW cannot
  // do.
  try {
    store.Load(std::string_view(c.className));
    FAIL() << "loaded";
  } catch (const FatalError& e) {
    EXPECT_EQ(e.what(), message);
    EXPECT_NE(e.detail().find(c.detail), std::string::npos) << e.detail();
  }
  EXPECT_EQ(log.Count(message), 1);
  EXPECT_FALSE(store.IsLoaded(c.className));
}

// AbsentConfig and OtherConfig derive from the configured base, so they get as far as the file and
// their details begin with its path. The other three are refused for the class itself: two are
// registered without that base, one is not registered.
INSTANTIATE_TEST_SUITE_P(
    Configs, ConfigWrongKind,
    ::testing::Values(WrongKind{"AbsentConfig", "Configs/AbsentConfig.json: no such file"},
                      WrongKind{"OtherConfig",
                                "Configs/OtherConfig.json: type: holds a TuningConfig, not a OtherConfig"},
                      WrongKind{"PlainRecord", "PlainRecord is not a configuration class"},
                      WrongKind{"Body", "Body is not a configuration class"},
                      WrongKind{"NoSuchConfig", "NoSuchConfig is not a registered class"}));

TEST_F(ConfigStoreTest, ByTypeUsesTheRegisteredName) {
  EXPECT_THROW(store.Load<AbsentConfig>(), FatalError);
  EXPECT_TRUE(log.Contains(GameMessage("AbsentConfig")));
}

TEST_F(ConfigStoreTest, WithoutAHookTheMessageStillNamesTheClass) {
  // Not configured, so it has neither base nor hook. Only the class name is looked for, which
  // leaves the default wording free to change.
  ConfigStore plain(database);
  try {
    plain.Load<AbsentConfig>();
    FAIL() << "loaded";
  } catch (const FatalError& e) {
    EXPECT_NE(std::string(e.what()).find("AbsentConfig"), std::string::npos) << e.what();
  }
}

struct Malformed {
  const char* what;
  const char* text;
  const char* expected;  // the start of the fatal message
};
void PrintTo(const Malformed& c, std::ostream* os) { *os << c.what; }

struct ConfigMalformed : ::testing::TestWithParam<Malformed> {};

TEST_P(ConfigMalformed, IsFatalNamingTheFileAndThePath) {
  const Malformed& c = GetParam();
  ScratchFolder folder;
  folder.Write("TuningConfig", c.text);
  AssetDatabase scratch(folder.root);
  ConfigStore s(scratch);
  ConfigStoreTest::Configure(s);
  // Starts after the setup, so it holds only what the load logs.
  LogCapture log;
  try {
    s.Load<TuningConfig>();
    FAIL() << "loaded";
  } catch (const FatalError& e) {
    // rfind from position 0 can match only at the start, so this is a prefix test and the text
    // after the prefix may vary.
    EXPECT_EQ(std::string(e.what()).rfind(c.expected, 0), 0u) << e.what();
    EXPECT_TRUE(log.Contains(e.what()));
  }
  EXPECT_FALSE(s.IsLoaded("TuningConfig"));
}

// Each message reads file, path, problem. The path joins nested fields with dots, gives list
// elements an index and is (root) for trouble with the document as a whole. The doubled comma sits
// on the second line of its text, and 1e400 is past the largest double, about 1.8e308.
INSTANTIATE_TEST_SUITE_P(
    Configs, ConfigMalformed,
    ::testing::Values(
        Malformed{"unknown field", R"({"speeed": 1})",
                  "Configs/TuningConfig.json: speeed: unknown field 'speeed' of TuningConfig"},
        Malformed{"wrong type", R"({"lives": "three"})",
                  "Configs/TuningConfig.json: lives: expected an integer, found a string"},
        Malformed{"wrong type inside a record", R"({"stats": {"level": 1.5}})",
                  "Configs/TuningConfig.json: stats.level: expected an integer, found a number"},
        Malformed{"wrong element", R"({"names": ["a", 2]})",
                  "Configs/TuningConfig.json: names[1]: expected a string"},
        Malformed{"syntax", "{\n\"lives\": 1,,\n}",
                  "Configs/TuningConfig.json: (root): syntax error at line 2"},
        Malformed{"number beyond a double", R"({"speed": 1e400})",
                  "Configs/TuningConfig.json: (root): number out of range"},
        Malformed{"not an object", "[]", "Configs/TuningConfig.json: (root): expected an object"},
        Malformed{"type not a string", R"({"type": 5})",
                  "Configs/TuningConfig.json: type: expected a string"}));

}  // namespace
}  // namespace vl::testing
