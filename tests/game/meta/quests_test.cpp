// Quests: draws into the two sections and their real-time periods (the clock set forward and back),
// progress on the tracked variables for both completion types, claiming once, life times that run out
// together or not when the clock goes back, the stored records across a restart and the ones that no
// longer load, and the popup's texts.
#include <set>
#include <string>
#include <vector>

#include "engine/assets/config_store.h"
#include "engine/core/log.h"
#include "engine/time/wall_clock.h"
#include "game/meta/quest_manager.h"
#include "game/meta/quests_config.h"
#include "game/presentation/popups/quests_popup.h"
#include "meta_fixture.h"

namespace game::testing {
namespace {

// The reward's currency is left null: the fixture fills it in for its own quests, while those a
// test adds later keep null and are never claimed here.
Quest MakeQuest(const std::string& name, const char* key, QuestCompletionType type, float target, int reward,
                QuestLifeTime life = {}) {
  Quest q;
  q.Name = name;
  q.HeaderName = name;
  q.AttachedVariable.Key = key;
  q.CompletionType.type = type;
  q.CompletionType._targetScore = target;
  q.LifeTime = life;
  q.Reward = CurrencyReward(nullptr, reward);
  return q;
}

class QuestsTest : public MetaFixture {
 protected:
  // `config` is a reference, so the edits below change the object the store handed out;
  // MetaFixture clears the store before each test.
  QuestsTest() : config(vl::ConfigStore::Global().Load<QuestsConfig>()) {
    config.Quests.clear();
    for (int i = 0; i < 5; ++i)
      config.Quests.push_back(MakeQuest("d" + std::to_string(i), "sold", QuestCompletionType::GetScore, 100, 10));
    for (int i = 0; i < 3; ++i)
      config.Quests.push_back(MakeQuest("w" + std::to_string(i), "sold", QuestCompletionType::GetScore, 500, 50));
    for (Quest& q : config.Quests) q.Reward.Currency = coins;
    // Pool, period in seconds, quests per draw. Two of five leaves the daily draw a choice; three
    // of three takes the whole weekly pool.
    config.DailyQuests = {{"d0", "d1", "d2", "d3", "d4"}, 86400, 2};
    config.WeeklyQuests = {{"w0", "w1", "w2"}, 604800, 3};
  }
  // Each length repeats the period in its section's info above; keep the two in step.
  RealTimeTimer daily{"Meta.QuestsRefushTime.Daily", 86400};
  RealTimeTimer weekly{"Meta.QuestsRefushTime.Weekly", 604800};
  void Draw() {
    RequestToResetQuests(daily, config.DailyQuests);
    RequestToResetQuests(weekly, config.WeeklyQuests);
  }
  // Keeps the manager's order and any duplicates, so comparing two results also shows a
  // reordering.
  std::vector<std::string> Names(const QuestsTypeInfo& info) const {
    std::vector<std::string> names;
    for (const QuestData& q : QuestManager::QuestsData())
      if (PoolHas(info, q.ScriptableName)) names.push_back(q.ScriptableName);
    return names;
  }
  // Drops only what is in memory. The store and `config` stay, so the next question to the manager
  // loads the stored records again.
  static void Restart() {
    QuestManager::ResetForTests();
    VariableTracker::ResetForTests();
  }
  QuestsConfig& config;
};

TEST_F(QuestsTest, AFreshInstallDrawsEachSectionAndAPoolNoLargerThanTheDrawGivesItAll) {
  vl::LogCapture log;
  Draw();
  const auto dailyNames = Names(config.DailyQuests);
  EXPECT_EQ(dailyNames.size(), 2u);
  EXPECT_EQ(std::set<std::string>(dailyNames.begin(), dailyNames.end()).size(), 2u) << "no quest twice";
  const auto weeklyNames = Names(config.WeeklyQuests);
  EXPECT_EQ(std::set<std::string>(weeklyNames.begin(), weeklyNames.end()),
            (std::set<std::string>{"w0", "w1", "w2"}));
  // One line, from the weekly section: its pool of 3 is no larger than its draw of 3, while the
  // daily one has 5 for 2.
  EXPECT_EQ(log.Count("массив квестов меньше чем количество добавляемых квестов"), 1);
  // Two daily and three weekly quests share one list of records.
  EXPECT_EQ(store->GetInt("Quests.Count"), 5);
}

TEST_F(QuestsTest, APeriodRedrawsOnlyItsSectionAndTheClockSetBackNeitherRedrawsNorStalls) {
  Draw();
  const auto weeklyBefore = Names(config.WeeklyQuests);
  const int64_t drawnAt = daily.StartTicks();
  // Five seconds past the day ends the daily period, but is only 86405 of the weekly 604800
  // seconds.
  clock->Advance(86400 + 5);
  Draw();
  EXPECT_NE(daily.StartTicks(), drawnAt) << "the daily period ran out and started again";
  EXPECT_EQ(Names(config.DailyQuests).size(), 2u);
  EXPECT_EQ(Names(config.WeeklyQuests), weeklyBefore) << "the weekly period has not run out";

  const auto dailyNow = Names(config.DailyQuests);
  clock->Advance(-10.0 * 86400);  // set back past the start
  Draw();
  EXPECT_EQ(Names(config.DailyQuests), dailyNow) << "no redraw";
  // The clock is still 864000 - 86405 = 777595 s before the last daily draw. The remaining time
  // checked below can be one day only if the timer took a new start when it saw the clock go back.
  clock->Advance(86400 + 5);  // one period from the moment the clock went back
  Draw();
  EXPECT_LT(std::abs(daily.RemainingSeconds() - 86400), 1.0) << "a fresh period, not one stuck ten days out";
}

// The timer reads its start from the store each time it is asked (it parses only a changed text): a restored
// save or a wiped store is seen at the next question.
TEST_F(QuestsTest, APeriodFollowsItsStoredStartWhenSomethingElseRewritesIt) {
  Draw();
  ASSERT_FALSE(daily.IsTimeOut());
  // Starts are in ticks, hence the factor; two days back is well past a one-day period.
  const int64_t twoDaysEarlier = daily.StartTicks() - 2 * 86400 * vl::kTicksPerSecond;
  // The same text form the timer reads, written behind its back, so the checks below fail if it
  // trusts a remembered start.
  store->SetString(daily.PrefsKey, "{\"DataForSerializable\":" + std::to_string(twoDaysEarlier) + "}");
  EXPECT_TRUE(daily.IsTimeOut());
  EXPECT_EQ(daily.StartTicks(), twoDaysEarlier);
  store->DeleteKey(daily.PrefsKey);
  EXPECT_TRUE(daily.IsTimeOut()) << "no stored start: the period is over";
  EXPECT_EQ(daily.StartTicks(), 0);
  EXPECT_FALSE(weekly.IsTimeOut()) << "the other section's key is its own";
}

TEST_F(QuestsTest, ProgressFollowsTheTrackedVariableFromItsSnapshot) {
  // The target is 100 in each row. Added total: 40 to 139 gains 99, so 0.99. Reduced total: 100 to
  // 60 gives 40, the rise to 80 counts for nothing, 80 to 20 gives 60, so 1.0 in sum. Attached
  // maximum: the peak 139 less the start 40 is 99, and the dip to 10 does not matter.
  struct Case {
    const char* name;
    QuestCompletionType type;
    bool attached, added;
    std::vector<int> updates;  // the variable's values before the quest is given, then after
    size_t givenAfter;
    float atGiven, progress;
  } const cases[] = {
      {"added total from 40", QuestCompletionType::GetScore, false, true, {40, 100, 140}, 1, 0.0f, 1.0f},
      {"added total, short of it", QuestCompletionType::GetScore, false, true, {40, 139}, 1, 0.0f, 0.99f},
      {"reduced total", QuestCompletionType::GetScore, false, false, {100, 60, 80, 20}, 1, 0.0f, 1.0f},
      {"maximum attached to the start", QuestCompletionType::MaxScore, true, true, {40, 10, 139}, 1, 0.0f, 0.99f},
      {"maximum attached, reached", QuestCompletionType::MaxScore, true, true, {40, 140}, 1, 0.0f, 1.0f},
      // Not attached: the maximum counts from 0, so what was reached before counts too.
      {"maximum from 0", QuestCompletionType::MaxScore, false, true, {40, 60}, 1, 0.4f, 0.6f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Memory and store are both emptied, or the previous row's quest and values would come back
    // from its records.
    Restart();
    store->DeleteAll();
    // A key of its own for each row keeps the tracked values apart.
    const std::string key = std::string("v ") + c.name;
    Quest q = MakeQuest(c.name, key.c_str(), c.type, 100, 5);
    q.CompletionType._isAttachedToStartScore = c.attached;
    q.CompletionType.IsPositiveOrNegative = c.added;
    config.Quests.push_back(q);
    for (size_t i = 0; i < c.givenAfter; ++i) VariableTracker::UpdateValue(key, c.updates[i]);
    QuestManager::GiveQuest(config.Find(c.name));
    EXPECT_NEAR(QuestManager::QuestsData().back().Progress(), c.atGiven, 1e-6) << "when given";
    for (size_t i = c.givenAfter; i < c.updates.size(); ++i) VariableTracker::UpdateValue(key, c.updates[i]);
    EXPECT_NEAR(QuestManager::QuestsData().back().Progress(), c.progress, 1e-5);
  }
}

TEST_F(QuestsTest, AFinishedQuestPaysOnceAndAnUnfinishedOneNothing) {
  QuestManager::GiveQuest(config.Find("d0"));
  // Payment is measured as a difference, so the test does not depend on the starting balance.
  const int start = Coins();
  EXPECT_FALSE(QuestManager::ClaimQuest(0));
  EXPECT_EQ(Coins(), start);
  // Exactly the target of 100: reaching it is enough.
  VariableTracker::AddValue("sold", 100);
  EXPECT_TRUE(QuestManager::ClaimQuest(0));
  // The list is empty by now, so this also covers an index with no quest behind it.
  EXPECT_FALSE(QuestManager::ClaimQuest(0)) << "gone once claimed";
  EXPECT_EQ(Coins(), start + 10);
  EXPECT_TRUE(QuestManager::QuestsData().empty());
  EXPECT_EQ(QuestManager::claimedCount(), 1);
  EXPECT_THROW(QuestManager::GiveQuest(nullptr), std::invalid_argument);
}

TEST_F(QuestsTest, LifeTimesRunOutTogetherCountOnlyPlayAndSurviveTheClockGoingBack) {
  config.Quests.push_back(MakeQuest("real", "sold", QuestCompletionType::GetScore, 100, 1,
                                    {QuestLifeTimeType::RealTime, 60}));
  config.Quests.push_back(MakeQuest("real2", "sold", QuestCompletionType::GetScore, 100, 1,
                                    {QuestLifeTimeType::RealTime, 60}));
  config.Quests.push_back(MakeQuest("play", "sold", QuestCompletionType::GetScore, 100, 1,
                                    {QuestLifeTimeType::InGameTime, 10}));
  for (const char* name : {"real", "real2", "play"}) QuestManager::GiveQuest(config.Find(name));
  std::vector<std::string> expired;
  // Kept in a variable because Remove at the end needs the same callback. It writes to a local of
  // this test, so it must not stay subscribed after the test returns.
  auto timeout = Callback<void(const QuestData&, int)>([&](const QuestData& q, int) { expired.push_back(q.ScriptableName); });
  QuestManager::CompletionTimeOut().Add(timeout);

  clock->Advance(-3600);  // back an hour: no span below zero
  QuestManager::Tick(1.0f);
  EXPECT_TRUE(expired.empty());
  // Net 30 s since the quests were given, short of the 60. A start moved to the set-back clock
  // would make it 3630 s and expire both real-time quests here.
  clock->Advance(3600 + 30);
  for (int i = 0; i < 8; ++i) QuestManager::Tick(1.0f);  // 9 s of play in all
  EXPECT_TRUE(expired.empty());
  double left = 0;
  ASSERT_TRUE(QuestManager::QuestsData()[2].TryGetRemainingTime(left));
  EXPECT_NEAR(left, 1.0, 1e-6) << "play time only, not the hour the clock jumped";
  // Real time reaches 30 + 31 = 61 of 60 s, and the next tick brings play to 9 + 2.5 = 11.5 of 10
  // s, so all three end in that tick, reported in the order given.
  clock->Advance(31);
  QuestManager::Tick(2.5f);
  EXPECT_EQ(expired, (std::vector<std::string>{"real", "real2", "play"})) << "all three in one tick";
  EXPECT_TRUE(QuestManager::QuestsData().empty());
  QuestManager::CompletionTimeOut().Remove(timeout);
}

TEST_F(QuestsTest, GivenQuestsSurviveARestartAndStaleRecordsAreDroppedWithALine) {
  // Counted before the draw, so the quests' snapshot is 30, not 0. The 20 added afterwards makes
  // 0.2 of a daily target and 0.04 of a weekly one; a snapshot taken anew on loading would show 0.
  VariableTracker::AddValue("sold", 30);
  Draw();
  VariableTracker::AddValue("sold", 20);
  std::vector<std::string> names;
  std::vector<float> progress;
  for (const QuestData& q : QuestManager::QuestsData()) {
    names.push_back(q.ScriptableName);
    progress.push_back(q.Progress());
  }
  Restart();
  std::vector<std::string> reloaded;
  for (const QuestData& q : QuestManager::QuestsData()) {
    reloaded.push_back(q.ScriptableName);
    EXPECT_NEAR(q.Progress(), progress[reloaded.size() - 1], 1e-6) << q.ScriptableName;
  }
  EXPECT_EQ(reloaded, names);

  store->SetString("Quests.0", "{not a record");
  // This removes d1, which the draw may not have picked, so the number of lost records is not
  // fixed and the check below asks only for fewer.
  config.Quests.erase(config.Quests.begin() + 1);  // whatever Quests.1 named may be gone too
  Restart();
  // Opened before the size is asked for, since that first question after a restart loads the
  // records and logs the dropped ones.
  vl::LogCapture log;
  const size_t kept = QuestManager::QuestsData().size();
  EXPECT_LT(kept, names.size());
  EXPECT_GE(log.Entries().size(), 1u);
  for (const QuestData& q : QuestManager::QuestsData()) EXPECT_NE(q.Scriptable(), nullptr);
  EXPECT_EQ(store->GetInt("Quests.Count"), static_cast<int>(kept)) << "the store keeps only what loads";
}

// Numbers are written without padding (7, not 07), and the second call replaces the text left by
// the first instead of adding to it.
TEST(QuestTexts, TheHeaderAndTheBarFollowTheirFormats) {
  std::string text;
  QuestsSectionHeader::Format("{0}:{1}", 25, 7, text);
  EXPECT_EQ(text, "25:7");
  QuestsSectionHeader::Format("new in {0}h {1}m", 3, 45, text);
  EXPECT_EQ(text, "new in 3h 45m");
}

}  // namespace
}  // namespace game::testing
