/*
 * Feeds values into the variable tracker and checks the totals it keeps, both live and after a
 * simulated restart. Calls go through static tracker functions to a cache of records, which
 * SaveSystem writes through a preferences backend as JSON text. Because cache and backend are
 * process-wide, the fixture installs the backend first, and resets the tracker before and after
 * each test. Clearing the cache while the preferences stay stands for a new process, so a later
 * read has to come from the store. Smaller tests cover the record type itself, progress thresholds
 * and events that are marked once.
 */
#include "game/services/variable_tracker.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "game/ground/preferences_saving_type.h"
#include "game/services/analytics_trackers.h"
#include "game/services/single_time_event.h"
#include "support/prefs_fixture.h"

namespace game {
namespace {

class VariableTrackerTest : public vl::testing::PrefsFixture {
 protected:
  VariableTrackerTest() {
    SaveSystem::SetBackend(&backend);
    VariableTracker::ResetForTests();
  }
  ~VariableTrackerTest() override {
    // SaveSystem holds a plain pointer to the backend member, so it must be cleared before that
    // member is destroyed. The tracker is reset while the backend is still in place.
    VariableTracker::ResetForTests();
    SaveSystem::SetBackend(nullptr);
  }
  // A new process: the cache is gone, the store stays.
  static void Restart() { VariableTracker::ResetForTests(); }
  // A missing key fails the test without stopping it, and the caller then gets a default record.
  static VariableData Read(const std::string& key) {
    VariableData d;
    EXPECT_TRUE(VariableTracker::TryGetData(key, d)) << key;
    return d;
  }
  PreferencesSavingType backend;
};

struct Totals {
  float current, max, added, reduced;
};
// Uses the accessors that choose the int or the float half by Type, so one check serves both
// kinds. Exact comparison works because the values used are all exact in a float.
void ExpectTotals(const VariableData& d, Totals t) {
  EXPECT_EQ(d.CurrentValue(), t.current);
  EXPECT_EQ(d.MaxValue(), t.max);
  EXPECT_EQ(d.AddValue(), t.added);
  EXPECT_EQ(d.ReducedValue(), t.reduced);
}

TEST_F(VariableTrackerTest, RecordsKeepCurrentMaximumAndTheMagnitudesOfRisesAndFalls) {
  struct Case {
    const char* name;
    std::function<void(std::string_view)> feed;
    Totals expected;
    TrackingVariableType type;
  };
  const std::vector<Case> cases = {
      {"updated to 5, 3, 7",
       [](std::string_view k) {
         // From 0 the steps are +5, -2 and +4: rises add up to 9, falls to 2, and both the current
         // value and the maximum end at 7.
         for (int v : {5, 3, 7}) VariableTracker::UpdateValue(k, v);
       },
       {7, 7, 9, 2}, TrackingVariableType::Int},
      // A reduction fed as a negative amount counts like a fall seen by UpdateValue: quests on the reduced
      // total must be able to finish.
      {"added -2 on a fresh variable", [](std::string_view k) { VariableTracker::AddValue(k, -2); },
       {-2, 0, 0, 2}, TrackingVariableType::Int},
      {"added 4, -1, 3",
       [](std::string_view k) {
         // The value runs 4, 3, 6: rises 4 + 3 = 7, one fall of 1, maximum 6.
         for (int c : {4, -1, 3}) VariableTracker::AddValue(k, c);
       },
       {6, 6, 7, 1}, TrackingVariableType::Int},
      // A level's stars restored with the level are not earned again.
      {"resynced to 3 and back to 0, then updated to 1",
       [](std::string_view k) {
         // A resync moves the current value and the maximum but leaves the rise and fall totals
         // alone. The maximum stays 3 after going back to 0, and the update to 1 counts as a rise
         // of 1.
         VariableTracker::ResyncValue(k, 3);
         VariableTracker::ResyncValue(k, 0);
         VariableTracker::UpdateValue(k, 1);
       },
       {1, 3, 1, 0}, TrackingVariableType::Int},
      {"float added 1.5 twice, updated to 0.5",
       [](std::string_view k) {
         // Two additions reach 3, and the update to 0.5 is a fall of 2.5. Float arguments make the
         // record a Float one.
         VariableTracker::AddValue(k, 1.5f);
         VariableTracker::AddValue(k, 1.5f);
         VariableTracker::UpdateValue(k, 0.5f);
       },
       {0.5f, 3, 3, 2.5f}, TrackingVariableType::Float},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A key for each case, so every case starts from a fresh record.
    const std::string key = std::string("v ") + c.name;
    c.feed(key);
    const VariableData live = Read(key);
    EXPECT_EQ(live.Type, c.type);
    ExpectTotals(live, c.expected);
    // Drops the cache, so the comparison below is between the live record and one parsed from the
    // stored text.
    Restart();
    EXPECT_EQ(Read(key), live) << "the record survives a restart as it was";
  }
}

TEST_F(VariableTrackerTest, EachRecordIsStoredUnderItsAnalyticsKeyWithItsTenFields) {
  VariableTracker::UpdateValue("saled resources", 12);
  const nlohmann::json j = nlohmann::json::parse(prefs().GetString("Analytics.saled resources"));
  EXPECT_EQ(j.size(), 10u);
  EXPECT_EQ(j["Key"], "saled resources");
  // Type is stored as a number, 0 for Int.
  EXPECT_EQ(j["Type"], 0);
  EXPECT_EQ(j["CurrentIntValue"], 12);
  EXPECT_EQ(j["AddIntValue"], 12);
  // The float fields are written for an Int record too, and stay at zero.
  EXPECT_EQ(j["ReducedFloatValue"], 0);
  EXPECT_EQ(SaveSystem::GetAllKeys(), std::vector<std::string>{"Analytics.saled resources"});

  // A key with a quote still makes a record that reads back.
  VariableTracker::AddValue("say \"hi\"\\", 2);
  Restart();
  EXPECT_EQ(Read("say \"hi\"\\").CurrentIntValue, 2);
}

TEST_F(VariableTrackerTest, AnUnreadableStoredRecordLoadsAsAFreshOneWithOneLogLine) {
  // Four ways for a record to be unreadable: broken syntax, an unknown type number, missing
  // fields, and a string where a number belongs.
  const std::vector<std::pair<const char*, const char*>> stored = {
      {"not json", "{broken"},
      {"type out of range",
       R"({"Key":"k","Type":7,"MaxIntValue":1,"CurrentIntValue":1,"AddIntValue":1,"ReducedIntValue":0,)"
       R"("MaxFloatValue":0,"CurrentFloatValue":0,"AddFloatValue":0,"ReducedFloatValue":0})"},
      {"field missing", R"({"Key":"k","Type":0,"MaxIntValue":1})"},
      {"field of another kind",
       R"({"Key":"k","Type":0,"MaxIntValue":"1","CurrentIntValue":1,"AddIntValue":1,"ReducedIntValue":0,)"
       R"("MaxFloatValue":0,"CurrentFloatValue":0,"AddFloatValue":0,"ReducedFloatValue":0})"},
  };
  for (const auto& [name, text] : stored) {
    SCOPED_TRACE(name);
    const std::string key = std::string("k ") + name;  // the store reports each key once per run
    prefs().SetString("Analytics." + key, text);
    vl::LogCapture log;
    // Unlike TryGetData this hands back a record in any case, here a fresh one of type Int.
    const VariableData& d = VariableTracker::GetDataAnyWay(key);
    EXPECT_EQ(d.Type, TrackingVariableType::Int);
    ExpectTotals(d, {0, 0, 0, 0});
    EXPECT_EQ(log.Entries().size(), 1u);
    // The failed count above does not stop the test, so the empty list is tested before its first
    // entry is touched.
    EXPECT_NE(log.Entries().empty() ? std::string::npos : log.Entries()[0].text.find("Analytics." + key),
              std::string::npos);
    // Loading does not overwrite the text it could not read; it stays in the store until the
    // record changes.
    EXPECT_EQ(prefs().GetString("Analytics." + key), text) << "the stored text is kept until a change";
    VariableTracker::AddValue(key, 1);
    EXPECT_EQ(VariableTracker::GetDataAnyWay(key).CurrentIntValue, 1) << "a default record works on";
  }
}

TEST_F(VariableTrackerTest, WithoutAutoSaveChangesWaitForSaveAllDirty) {
  // The first argument switches tracking, the second saving on each change. With saving off, the
  // additions below stay in the cache.
  VariableTracker::Configure(true, false);
  VariableTracker::AddValue("a", 3);
  VariableTracker::AddValue("b", 1);
  EXPECT_FALSE(prefs().HasKey("Analytics.a"));
  VariableTracker::SaveAllDirty();
  // Without the restart the reads would be answered from the cache and prove nothing about
  // SaveAllDirty.
  Restart();
  EXPECT_EQ(Read("a").CurrentIntValue, 3);
  EXPECT_EQ(Read("b").CurrentIntValue, 1);
}

TEST_F(VariableTrackerTest, SwitchedOffTrackingChangesNothingAndFindsNothing) {
  VariableTracker::UpdateValue("kept", 4);
  VariableTracker::Configure(false, true);
  VariableTracker::AddValue("kept", 10);
  VariableTracker::AddValue("new", 1);
  VariableData d;
  // Even a record that exists is reported as not found while tracking is off.
  EXPECT_FALSE(VariableTracker::TryGetData("kept", d));
  EXPECT_EQ(TrackingVariable{"new"}.GetData(), VariableData{}) << "callers get an empty record";
  EXPECT_FALSE(prefs().HasKey("Analytics.new"));
  // The reset also switches tracking back on. The record then reads 4 and not 14, so the addition
  // made meanwhile was dropped.
  Restart();
  EXPECT_EQ(Read("kept").CurrentIntValue, 4);
}

TEST_F(VariableTrackerTest, TrackingVariableBindsItsKeyOnFirstUse) {
  // Asking for an unknown key creates its record and saves it at once, with no value fed.
  const VariableData d = TrackingVariable{"level passed"}.GetData();
  EXPECT_EQ(d.Key, "level passed");
  EXPECT_TRUE(prefs().HasKey("Analytics.level passed"));
}

TEST_F(VariableTrackerTest, AWatchedEventFeedsItsVariableUntilEnded) {
  CallbackList<int> changed;
  VariableTracker::StartTrack("watched", 2, changed);
  // A second watch under the same name throws and leaves the first in place, as the next Invoke
  // shows.
  EXPECT_THROW(VariableTracker::StartTrack("watched", 3, changed), std::invalid_argument);
  int v = 5;
  changed.Invoke(v);
  // The starting value 2 counts as an update and 5 as the next: rises 2 + 3 = 5, no fall.
  ExpectTotals(Read("watched"), {5, 5, 5, 0});
  VariableTracker::EndTrack("watched");
  // Ending the watch takes the handler off the event, so the tracker is no longer called by it.
  EXPECT_EQ(changed.Count(), 0u);
  EXPECT_THROW(VariableTracker::EndTrack("watched"), std::invalid_argument);
  VariableTracker::StartTrack("watched", 1, changed);  // may be watched again
  // The totals carry on from the first watch: starting at 1 is a fall from 5, so reduced becomes 4
  // and the maximum stays 5.
  ExpectTotals(Read("watched"), {1, 5, 5, 4});
}

TEST(VariableData, AnotherTypeOrTrackingTypeIsAnOutOfRangeError) {
  VariableData d;
  // A cast makes a value the enum does not name, such as a damaged record could hold; the accessor
  // throws instead of picking a half.
  d.Type = static_cast<TrackingVariableType>(3);
  EXPECT_THROW(d.CurrentValue(), std::out_of_range);
  d.Type = TrackingVariableType::Int;
  d.SetCurrentValue(-2.9f);
  EXPECT_EQ(d.CurrentIntValue, -2) << "an int half truncates toward zero";
  EXPECT_EQ(d.GetValue(TrackingType::Current), -2);
  EXPECT_THROW(d.GetValue(static_cast<TrackingType>(9)), std::out_of_range);
}

TEST(LevelProgressGAEvents, PassesAtMostOneThresholdPerCall) {
  LevelProgressGAEvents events;
  // Thresholds are percentages while progress is a fraction: 0.6 means 60, past both 25 and 50.
  // One call still marks a single threshold, and the second has to wait for the next call.
  events._events = {{25, false}, {50, false}};
  events.OnProgressChanged(0.6f);
  EXPECT_TRUE(events._events[0].Invoked);
  EXPECT_FALSE(events._events[1].Invoked);
  events.OnProgressChanged(0.6f);
  EXPECT_TRUE(events._events[1].Invoked);
  events.OnProgressChanged(1.0f);  // past the last: nothing
  EXPECT_EQ(events.counter(), 2);
  // Clears the marks as well as the counter, so the same thresholds can be passed again.
  events.Reset();
  EXPECT_EQ(events.counter(), 0);
  EXPECT_FALSE(events._events[0].Invoked);
}

class SingleTimeEventTest : public vl::testing::PrefsFixture {};

TEST_F(SingleTimeEventTest, AMarkAlreadyStoredIsNeverSetAgain) {
  // A value other than the 1 that TryInvoke stores, so a mark written again would show.
  prefs().SetInt("Upgrades:LightHouse:ChestCollected", 7);  // from an earlier process
  SingleTimeGameAnalyticsEvent event("Upgrades:LightHouse:ChestCollected");
  EXPECT_TRUE(event.IsUsed());
  event.TryInvoke();
  EXPECT_EQ(prefs().GetInt("Upgrades:LightHouse:ChestCollected"), 7);

  SingleTimeGameAnalyticsEvent fresh("AppFirstOpen:loaderTick:Open");
  EXPECT_FALSE(fresh.IsUsed());
  fresh.TryInvoke();
  EXPECT_EQ(prefs().GetInt("AppFirstOpen:loaderTick:Open"), 1);
  // Removing the stored mark leaves the object's own memory of being used, and that alone must
  // stop the second call.
  prefs().DeleteKey("AppFirstOpen:loaderTick:Open");
  fresh.TryInvoke();  // used in this object: not again
  EXPECT_FALSE(prefs().HasKey("AppFirstOpen:loaderTick:Open"));
}

}  // namespace
}  // namespace game
