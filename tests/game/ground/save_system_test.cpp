/*
 * Exercises the static SaveSystem through real preferences. The fixture installs a
 * PreferencesSavingType as backend for the length of a test, so a test can save and then inspect
 * the raw keys through prefs(), or plant raw keys and load them. TimerRecord shows how a struct is
 * stored as JSON text by way of its SaveRecord specialization. Save also enters a key in the list
 * read by GetAllKeys, while SaveRaw leaves that list alone.
 */
#include "game/ground/save_system.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "game/ground/preferences_saving_type.h"
#include "support/prefs_fixture.h"

namespace game {

struct TimerRecord {
  int64_t DataForSerializable = 0;
};

// Stays outside the unnamed namespace below, because a specialization must be declared in a
// namespace that encloses its template.
template <>
struct SaveRecord<TimerRecord> {
  static std::string ToJson(const TimerRecord& r) {
    return nlohmann::json{{"DataForSerializable", r.DataForSerializable}}.dump();
  }
  static bool FromJson(std::string_view text, TimerRecord& r) {
    auto j = nlohmann::json::parse(text, nullptr, false);
    // With exceptions off, a syntax error gives a discarded value instead of a throw. contains is
    // false for anything but an object, so an array stops here too, and 1.5 fails the integer
    // test. The record is untouched on failure.
    if (j.is_discarded() || !j.contains("DataForSerializable") ||
        !j["DataForSerializable"].is_number_integer())
      return false;
    r.DataForSerializable = j["DataForSerializable"].get<int64_t>();
    return true;
  }
};

namespace {

class SaveSystemTest : public vl::testing::PrefsFixture {
 protected:
  SaveSystemTest() { SaveSystem::SetBackend(&backend); }
  // Unhooks the backend while the member still exists; it is destroyed right after this body.
  ~SaveSystemTest() override { SaveSystem::SetBackend(nullptr); }
  PreferencesSavingType backend;
};

TEST_F(SaveSystemTest, FirstSaveIndexesTheKeyAndLaterSavesOnlyChangeTheValue) {
  SaveSystem::Save<int>("Quests.Count", 2);
  EXPECT_EQ(prefs().GetInt("Quests.Count"), 2);
  EXPECT_EQ(prefs().GetInt("ss.keysCount"), 1);
  // The index works both ways: this key maps the name to slot 0 and "ss.0" maps the slot back to
  // the name. The default of -5 shows that the 0 was really stored.
  EXPECT_EQ(prefs().GetInt("ss i.Quests.Count", -5), 0);
  EXPECT_EQ(prefs().GetString("ss.0"), "Quests.Count");
  SaveSystem::Save<int>("Quests.Count", 3);
  EXPECT_EQ(prefs().GetInt("Quests.Count"), 3);
  EXPECT_EQ(prefs().GetInt("ss.keysCount"), 1);
  SaveSystem::Save<std::string>("Meta.Name", "x");
  EXPECT_EQ(SaveSystem::GetAllKeys(), (std::vector<std::string>{"Quests.Count", "Meta.Name"}));
}

TEST_F(SaveSystemTest, DeletedKeysLeaveTheListingForGood) {
  SaveSystem::Save<int>("a", 1);
  SaveSystem::Save<int>("b", 2);
  SaveSystem::DeleteKey("a");
  EXPECT_FALSE(SaveSystem::HasKey("a"));
  // -1 marks a deleted key. Its old slot still counts, so keysCount stays 2 below although one key
  // is listed.
  EXPECT_EQ(prefs().GetInt("ss i.a", 0), -1);
  SaveSystem::Save<int>("a", 5);  // stored again, but the slot is not reused
  EXPECT_EQ(SaveSystem::Load<int>("a", 0), 5);
  EXPECT_EQ(SaveSystem::GetAllKeys(), (std::vector<std::string>{"b"}));
  EXPECT_EQ(prefs().GetInt("ss.keysCount"), 2);
}

TEST_F(SaveSystemTest, LoadsFollowTheDeclaredKind) {
  prefs().SetInt("i", 7);
  prefs().SetFloat("f", 1.5f);
  prefs().SetString("s", "text");
  EXPECT_EQ(SaveSystem::Load<int>("i", -1), 7);
  EXPECT_EQ(SaveSystem::Load<int>("f", -1), -1) << "another kind gives the default";
  EXPECT_EQ(SaveSystem::Load<float>("f", 0.0f), 1.5f);
  EXPECT_EQ(SaveSystem::Load<float>("s", 9.0f), 9.0f);
  EXPECT_EQ(SaveSystem::Load<std::string>("s", "d"), "text");
  EXPECT_EQ(SaveSystem::Load<std::string>("absent", "d"), "d");
}

TEST_F(SaveSystemTest, RecordsRoundTripAsJsonAndBadTextGivesTheDefaultOnce) {
  SaveSystem::Save("Meta.Daily.Timer", TimerRecord{638000000000000000});
  EXPECT_EQ(prefs().GetString("Meta.Daily.Timer"), R"({"DataForSerializable":638000000000000000})");
  EXPECT_EQ(SaveSystem::Load("Meta.Daily.Timer", TimerRecord{}).DataForSerializable, 638000000000000000);

  prefs().SetString("Meta.Daily.Timer", "{not json");
  vl::LogCapture log;
  EXPECT_EQ(SaveSystem::Load("Meta.Daily.Timer", TimerRecord{42}).DataForSerializable, 42);
  EXPECT_EQ(SaveSystem::Load("Meta.Daily.Timer", TimerRecord{42}).DataForSerializable, 42);
  // Two loads failed on the same bad text, but only the first logs.
  EXPECT_EQ(log.Entries().size(), 1u);
  EXPECT_EQ(prefs().GetString("Meta.Daily.Timer"), "{not json") << "the stored text is never overwritten";

  prefs().SetString("Meta.Daily.Timer", "");
  EXPECT_EQ(SaveSystem::Load("Meta.Daily.Timer", TimerRecord{7}).DataForSerializable, 7);
}

TEST_F(SaveSystemTest, RawValuesAsTextAndByNarrowestKind) {
  struct Case {
    const char* text;
    vl::PreferenceKind kind;
  };
  for (const Case& c : {Case{"12", vl::PreferenceKind::Int}, Case{"1.5", vl::PreferenceKind::Float},
                        Case{"abc", vl::PreferenceKind::String}, Case{"-3", vl::PreferenceKind::Int}}) {
    SaveSystem::SaveRaw("raw", c.text);
    EXPECT_EQ(prefs().KindOfKey("raw"), c.kind) << c.text;
    EXPECT_EQ(SaveSystem::LoadRaw("raw"), c.text);
  }
  EXPECT_TRUE(SaveSystem::GetAllKeys().empty()) << "SaveRaw does not index";
  prefs().SetInt("minus", -1);
  prefs().SetFloat("minusf", -1.0f);
  EXPECT_EQ(SaveSystem::LoadRaw("minus"), "-1");
  EXPECT_EQ(SaveSystem::LoadRaw("minusf"), "-1");
  EXPECT_EQ(SaveSystem::LoadRaw("absent"), "");
}

}  // namespace
}  // namespace game
