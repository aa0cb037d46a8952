// Daily rewards on a settable clock: the 03:00 UTC schedule, restarts, the clock set back, the row wrapping
// to day 1, the claim's reminder, and what a bad row or a bad stored date does. Each case writes its own
// small data folder (a coin currency and a row of day rewards).
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/assets/config_store.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/storage/preferences_store.h"
#include "engine/time/frame_loop.h"
#include "engine/time/wall_clock.h"
#include "game/economy/currency.h"
#include "game/economy/currency_assets.h"
#include "game/ground/object_config.h"
#include "game/meta/chest_spawn_zone.h"
#include "game/meta/chest_with_gold.h"
#include "game/meta/daily_rewards_manager.h"
#include "game/meta/first_daily_reward_trigger.h"
#include "game/meta/sticky_factor.h"
#include "game/services/notifications_manager.h"
#include "game/toolkit/prefs.h"
#include "game/upgrades/skins.h"
#include "tests/support/temp_dir.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// "2027-01-05 23:30" (UTC) as ticks.
vl::DateTicks At(const char* when) {
  // Zeroed first, because the format sets no seconds.
  std::tm tm{};
  EXPECT_NE(strptime(when, "%Y-%m-%d %H:%M", &tm), nullptr) << when;
  // timegm reads the fields as UTC; mktime would shift them by the time zone of the machine that
  // runs the test.
  return vl::kUnixEpochTicks + static_cast<vl::DateTicks>(timegm(&tm)) * vl::kTicksPerSecond;
}

// Builds a reward row with one day per price, paying 10, 20, 30 and so on, so the coin total tells
// which days were granted.
std::string Row(const std::vector<std::string>& prices) {
  std::string products;
  int coins = 10;
  for (const std::string& price : prices) {
    if (!products.empty()) products += ",";
    products += R"({"Price": )" + price + R"(, "Reward": {"type": "CurrencyReward", "Currency": "Coins", "Count": )" +
                std::to_string(coins) + R"(}, "VisualInfo": {"Name": "day"}})";
    coins += 10;
  }
  return R"({"Rewards": {"Products": [)" + products + "]}}";
}
const std::string kFree = R"({"type": "Free"})";

// Gives each test its own data folder, in-memory preferences, a clock that moves only when told
// and a recorder for notifications. StickyFactor, the currencies and the config store are global,
// so both ends of the fixture clear them.
class DailyRewards : public ::testing::Test {
 protected:
  explicit DailyRewards(const std::string& row = Row({kFree, kFree, kFree})) {
    fs::create_directories(root / "Configs/Currencies");
    std::ofstream(root / "Configs/Currencies/Coins.json") << R"({"type": "Currency", "StartCount": 0})";
    std::ofstream(root / "Configs/StickyFactorConfig.json") << row;
    previousRoot_ = vl::AssetDatabase::Global().root();
    vl::AssetDatabase::Global().SetRoot(root);
    // Emptied after the root has changed, so that configs read from another folder are not used
    // here.
    vl::ConfigStore::Global().Clear();
    ObjectConfig::InstallInto(vl::ConfigStore::Global());
    CurrencyAssets::Clear();
    StickyFactor::ResetCounts();
    engine.Provide<vl::PreferencesStore>(store.get());
    auto manual = std::make_unique<vl::ManualWallClock>(At("2027-01-05 12:00"));
    // The raw pointer is taken before ownership moves to the engine; it is valid as long as the
    // engine keeps this clock.
    clock = manual.get();
    engine.SetWallClock(std::move(manual));
    vl::Scene& scene = engine.scenes().CreateScene("Game");
    manager = &scene.CreateGameObject("Daily").AddComponent<DailyRewardsManager>();
    NotificationsManager::Instance = &notifications;
  }
  // This body runs before the members are destroyed: the global pointer to `notifications` goes
  // first, the scene is unloaded while the store still exists, and the old root is back before the
  // temporary folder is removed.
  ~DailyRewards() override {
    NotificationsManager::Instance = nullptr;
    engine.scenes().UnloadAll();
    CurrencyAssets::Clear();
    vl::ConfigStore::Global().Clear();
    vl::AssetDatabase::Global().SetRoot(previousRoot_);
    StickyFactor::ResetCounts();
  }

  bool CanEarnAt(const char* when) {
    clock->Set(At(when));
    return StickyFactor::CanShow();
  }
  // The clock moves first, so that the blocker request and the claim both see the new time.
  bool ClaimAt(const char* when) {
    clock->Set(At(when));
    StickyFactor::RequestToResetBlocker();
    return StickyFactor::EarnReward();
  }
  int coins() { return CurrencyAssets::Get("Coins").Count(); }

  vl::test::TempDir root{"vl_daily"};
  // Declared before the engine, which was given its bare address, and so destroyed after it.
  std::unique_ptr<vl::PreferencesStore> store = vl::PreferencesStore::OpenInMemory();
  vl::Engine engine;
  vl::ManualWallClock* clock = nullptr;
  DailyRewardsManager* manager = nullptr;
  // Declared before `notifications`, which holds its address.
  RecordingNotificationScheduler scheduler;
  NotificationsManager notifications{&scheduler};

 private:
  fs::path previousRoot_;
};

TEST_F(DailyRewards, TheScheduleUnlocksAtThreeUtcTheDayAfterEachClaim) {
  struct Step {
    const char* at;
    // Only Claim and Restart do something extra. SetBack runs as a Check does; the name says that
    // the step's time is earlier than the one before.
    enum { Claim, Check, Restart, SetBack } what;
    bool claimable;  // after the step
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  } const cases[] = {
      {"a fresh install takes day 1 at once", {{"2027-01-05 12:00", Step::Check, true}}},
      {"a claim at 23:30 waits three and a half hours",
       {{"2027-01-05 23:30", Step::Claim, false},
        {"2027-01-06 02:59", Step::Check, false},
        {"2027-01-06 03:00", Step::Check, true}}},
      {"a claim at 03:30 waits twenty-three and a half hours",
       {{"2027-01-05 03:30", Step::Claim, false},
        {"2027-01-05 23:59", Step::Check, false},
        {"2027-01-06 02:59", Step::Check, false},
        {"2027-01-06 03:00", Step::Check, true}}},
      {"a restart at 02:00 after an unlock at 17:00 and a claim at 17:05 waits for 03:00",
       {{"2027-01-03 10:00", Step::Claim, false},
        {"2027-01-04 17:00", Step::Check, true},
        {"2027-01-04 17:05", Step::Claim, false},
        {"2027-01-05 02:00", Step::Restart, false},
        {"2027-01-05 03:00", Step::Check, true}}},
      {"the clock set back two hours only delays",
       {{"2027-01-05 03:30", Step::Claim, false},
        {"2027-01-05 01:30", Step::SetBack, false},
        {"2027-01-06 02:59", Step::Check, false},
        {"2027-01-06 03:00", Step::Check, true}}},
      {"the clock set back days waits for the next 03:00 of the clock as it reads",
       {{"2027-01-05 03:30", Step::Claim, false},
        {"2027-01-02 12:00", Step::SetBack, false},
        {"2027-01-03 02:59", Step::Check, false},
        {"2027-01-03 03:00", Step::Check, true}}},
  };
  // The two clock cases draw a line. Both claims at 03:30 on the 5th unlock at 03:00 on the 6th.
  // From 01:30 on the 5th that is 25.5 h away and the date is kept; from 12:00 on the 2nd it is 87
  // h away, so it is replaced by 03:00 on the 3rd. Without that, a clock once set wrong could lock
  // the rewards for days.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture is shared by all cases, so a date left by the previous one would block the first
    // claim.
    store->DeleteAll();
    for (const Step& step : c.steps) {
      SCOPED_TRACE(step.at);
      if (step.what == Step::Claim) {
        EXPECT_TRUE(ClaimAt(step.at));
      } else {
        if (step.what == Step::Restart) StickyFactor::ResetCounts();  // a new process over the same store
        EXPECT_EQ(CanEarnAt(step.at), step.claimable);
      }
      // Asked again without moving the clock; after a claim, a check or a restart both questions
      // must agree.
      EXPECT_EQ(StickyFactor::CanEarn(), step.claimable);
    }
  }
}

TEST_F(DailyRewards, TheTestModeUnlocksAfterItsShortInterval) {
  // Set before the claim, because the claim is what stores the next unlock date.
  manager->isCustomRewardTimeEnabled = true;
  manager->customRewardTimeValue = 0.1f;
  ASSERT_TRUE(ClaimAt("2027-01-05 12:00"));
  clock->Advance(0.05);
  EXPECT_FALSE(StickyFactor::CanShow());
  clock->Advance(0.05);
  // 0.05 + 0.05 reaches the interval exactly, and the moment itself already counts as unlocked.
  EXPECT_TRUE(StickyFactor::CanShow());
}

TEST_F(DailyRewards, AfterTheLastDayTheRowStartsAgainAndGrantsAgain) {
  const char* claims[] = {"2027-01-05 12:00", "2027-01-06 12:00", "2027-01-07 12:00", "2027-01-08 12:00"};
  // 10, then 10 + 20, then 30 + 30; the fourth claim pays day 1 again, 60 + 10 = 70. The day count
  // goes back to 1 with it instead of reaching 4.
  const int coinsAfter[] = {10, 30, 60, 70};
  const int dayAfter[] = {1, 2, 3, 1};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(claims[i]);
    ASSERT_TRUE(ClaimAt(claims[i]));
    EXPECT_EQ(coins(), coinsAfter[i]);
    EXPECT_EQ(StickyFactor::LastEarnCount(), dayAfter[i]);
    EXPECT_FALSE(StickyFactor::EarnReward()) << "one a day";
  }
  // Eight attempts were made, and the refused ones are not counted.
  EXPECT_EQ(StickyFactor::claimsThisRun(), 4);
}

TEST_F(DailyRewards, AClaimSchedulesTheReminderForTenOClockLocalTomorrow) {
  struct Case {
    // 23:50 to 10:00 the next day is 10 h 10 min; 00:10 to 10:00 the next day is 33 h 50 min, not
    // the 9 h 50 min to the same morning.
    const char* localTime;
    double hours;
  } const cases[] = {{"2027-01-05 23:50", 10 + 10 / 60.0}, {"2027-01-05 00:10", 33 + 50 / 60.0}};
  clock->SetLocalOffsetSeconds(2 * 3600);  // the claims are read on a clock two hours ahead of UTC
  for (const Case& c : cases) {
    SCOPED_TRACE(c.localTime);
    store->DeleteAll();
    scheduler.scheduled.clear();
    scheduler.cancelled.clear();
    // At() reads the text as UTC, so two hours are taken off to get the real instant. 00:10 local
    // on the 5th is 22:10 UTC on the 4th, where a "tomorrow" taken from the UTC date would be a
    // day too early.
    clock->Set(At(c.localTime) - 2 * 3600 * vl::kTicksPerSecond);
    ASSERT_TRUE(StickyFactor::EarnReward());
    // The reminder always uses id 1, so cancelling it before scheduling leaves one pending and not
    // two.
    EXPECT_EQ(scheduler.cancelled, std::vector<int>{1}) << "the pending reminder goes first";
    ASSERT_EQ(scheduler.scheduled.size(), 1u);
    const LocalNotification& n = scheduler.scheduled[0];
    EXPECT_EQ(n.id, 1);
    EXPECT_EQ(n.title, "Vellmora");
    EXPECT_EQ(n.body, "Open the game to claim your daily reward!");
    EXPECT_NEAR(static_cast<double>(n.deliveryLocal - clock->LocalNow()) / vl::kTicksPerSecond / 3600, c.hours,
                1e-6);
  }
}

TEST_F(DailyRewards, AStoredDateThatIsNoDateIsLoggedAndReplacedByTheNextThreeOClock) {
  ASSERT_TRUE(ClaimAt("2027-01-05 12:00"));
  Prefs().SetString(StickyFactor::rewardDateSaveKey, "tomorrow");
  vl::LogCapture log;
  // An unreadable date must not count as an unlocked one, or the reward could be taken twice on
  // one day; it locks until 03:00 on the 6th.
  EXPECT_FALSE(CanEarnAt("2027-01-05 13:00"));
  ASSERT_FALSE(log.Entries().empty());
  EXPECT_NE(log.Entries()[0].text.find("\"tomorrow\" is not a date"), std::string::npos) << log.Entries()[0].text;
  EXPECT_FALSE(CanEarnAt("2027-01-06 02:59"));
  EXPECT_TRUE(CanEarnAt("2027-01-06 03:00"));
}

TEST_F(DailyRewards, TheFirstRewardMarkerGoesOnceTheFirstPopupWasShown) {
  vl::FrameLoop loop(engine);
  for (const int shown : {0, 1}) {
    SCOPED_TRACE(shown);
    // Stored before the marker is made, so the trigger finds the value whenever it first looks.
    Prefs().SetInt(DailyRewardsManager::kFirstPopupShowedKey, shown);
    vl::Ref<vl::GameObject> marker(&engine.activeScene()->CreateGameObject("Marker"));
    marker->AddComponent<FirstDailyRewardTrigger>();
    loop.Tick(0.02);
    // The Ref shows whether the object still exists: 0 leaves the marker standing, 1 removes it
    // within one tick.
    EXPECT_EQ(static_cast<bool>(marker), shown == 0);
    // A marker that stayed is removed by hand, and the tick after it lets the removal finish
    // before the next round.
    if (marker) engine.activeScene()->Destroy(*marker);
    loop.Tick(0.02);
  }
}

// A day whose reward runs the three bound actions, as a designer binds them: one bus event each.
class DailyRewardsActions : public DailyRewards {
 protected:
  DailyRewardsActions()
      : DailyRewards(R"({"Rewards": {"Products": [{"Price": {"type": "Free"}, "Reward": {"type": "ChestReward",
            "Rewards": [{"type": "CustomEventReward", "_eventName": "DailyReward_RareSkin"},
                        {"type": "CustomEventReward", "_eventName": "DailyReward_ShovelBalloon"},
                        {"type": "CustomEventReward", "_eventName": "DailyReward_TreasureChest"}]},
            "VisualInfo": {"Name": "day"}}]}})") {}
  vl::GameObject& Make(const char* name, vl::GameObject* parent = nullptr, bool active = true) {
    vl::GameObject& o =
        engine.activeScene()->CreateGameObject(name, parent ? &parent->transform() : nullptr);
    o.SetActive(active);
    return o;
  }
};

TEST_F(DailyRewardsActions, EachBoundActionDoesWhatItSays) {
  struct Case {
    const char* what;
    bool vehicle, chestZone;
  } const cases[] = {
      {"a vehicle and a chest spawn zone", true, true},
      {"no vehicle yet: its pieces wait for the next one", false, true},
      {"no chest spawn zone: said, and the rest is granted", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Also clears the earned visuals and the claim date of the previous case, so each case can
    // claim at the same hour.
    Prefs().DeleteAll();
    StickyFactor::ResetCounts();
    vl::GameObject* skin2 = nullptr;
    vl::GameObject* balloons = nullptr;
    if (c.vehicle) {
      vl::GameObject& vehicle = Make("Vehicle", nullptr, /*active=*/false);  // wakes once its pieces are set
      skin2 = &Make("Skin2", &vehicle);
      balloons = &Make("Balloons", &vehicle);
      auto& changer = vehicle.AddComponent<PlayerSkinChanger>();
      changer.skin2Trans = skin2;
      changer.balloon2Trans = balloons;
      // Waking with nothing earned makes the changer hide both pieces, so their showing later is
      // the reward's doing.
      vehicle.SetActive(true);
      ASSERT_FALSE(skin2->activeSelf()) << "not earned yet";
    }
    ChestWithGold* chest = nullptr;
    if (c.chestZone) {
      chest = &Make("Chest").AddComponent<ChestWithGold>();
      chest->transform().SetPosition({0, -6, 0});  // kept out of sight until the reward brings it
      vl::GameObject& appear = Make("ChestAppear");
      appear.transform().SetPosition({3, 0, -2});
      auto& zone = Make("ChestZone").AddComponent<ChestSpawnZone>();
      zone.chestWithGold = chest;
      zone.chestAppearPosTrans = &appear;
    }
    vl::LogCapture log;
    ASSERT_TRUE(ClaimAt("2027-01-05 12:00"));
    // Checked in each case, with or without a vehicle: the stored value is what a vehicle made
    // later goes by.
    EXPECT_EQ(Prefs().GetInt("skin2Visual", 0), 1);
    EXPECT_EQ(Prefs().GetInt("balloonsVisual", 0), 1);
    if (c.vehicle) {
      EXPECT_TRUE(skin2->activeSelf()) << "the rare skin shows at once";
      EXPECT_TRUE(balloons->activeSelf());
    }
    if (chest) {
      // The chest has moved from (0, -6, 0) to the place given by the zone's appear object.
      const glm::vec3 at = chest->transform().position();
      EXPECT_FLOAT_EQ(at.x, 3);
      EXPECT_FLOAT_EQ(at.y, 0);
      EXPECT_FLOAT_EQ(at.z, -2);
    }
    int noZone = 0;
    for (const vl::LogEntry& e : log.Entries())
      noZone += e.text.find("no chest spawn zone") != std::string::npos ? 1 : 0;
    EXPECT_EQ(noZone, c.chestZone ? 0 : 1);
    // Left in place, the zone of the second case would still be there in the third, which needs
    // none. The skin and balloon objects are children of the vehicle and go with it.
    for (const char* name : {"Vehicle", "Chest", "ChestAppear", "ChestZone"})
      if (vl::GameObject* o = engine.activeScene()->Find(name)) engine.activeScene()->Destroy(*o);
    // No frame loop runs here, so the destruction is carried out at once instead of at the end of
    // a frame.
    engine.activeScene()->FlushDestroyed();
  }
}

// One day that costs 500 coins while the player starts with 0, so the grant fails although the day
// is unlocked.
class DailyRewardsPriced : public DailyRewards {
 protected:
  DailyRewardsPriced() : DailyRewards(Row({R"({"type": "CurrencyPrice", "Currency": "Coins", "Count": 500})"})) {}
};

TEST_F(DailyRewardsPriced, AClaimWhoseGrantFailsStaysClaimableAndStoresNoDate) {
  vl::LogCapture log;
  EXPECT_FALSE(ClaimAt("2027-01-05 12:00"));
  // Nothing may be stored before the grant succeeds: a date, a reminder or a raised day count
  // would cost the player the day without a reward.
  EXPECT_TRUE(StickyFactor::CanEarn());
  EXPECT_FALSE(Prefs().HasKey(StickyFactor::rewardDateSaveKey));
  EXPECT_TRUE(scheduler.scheduled.empty()) << "no reminder of a reward not taken";
  EXPECT_EQ(StickyFactor::LastEarnCount(), 0);
  EXPECT_EQ(StickyFactor::claimsThisRun(), 0);
  ASSERT_FALSE(log.Entries().empty());
  EXPECT_NE(log.Entries().back().text.find("day 1 could not be granted"), std::string::npos);
}

// Passes a faulty row to the fixture. The row must be chosen through the constructor, because the
// file is written there, before the test body starts.
class DailyRewardsBadRow : public DailyRewards {
 protected:
  explicit DailyRewardsBadRow(const char* row) : DailyRewards(row) {}
};
class DailyRewardsEmptyRow : public DailyRewardsBadRow {
 protected:
  DailyRewardsEmptyRow() : DailyRewardsBadRow(R"({"Rewards": {"Products": []}})") {}
};
class DailyRewardsUnknownKind : public DailyRewardsBadRow {
 protected:
  DailyRewardsUnknownKind()
      : DailyRewardsBadRow(
            R"({"Rewards": {"Products": [{"Price": {"type": "Free"}, "Reward": {"type": "GoldenGoose"}}]}})") {}
};

TEST_F(DailyRewardsEmptyRow, AnEmptyRowIsSaidOnceAndGrantsNothing) {
  // Begun after the fixture is set up and still catches the message, so the row is first judged
  // when it is asked for, here by the first DayCount.
  vl::LogCapture log;
  EXPECT_EQ(StickyFactor::DayCount(), 0);
  EXPECT_EQ(StickyFactor::DayCount(), 0);
  EXPECT_FALSE(ClaimAt("2027-01-05 12:00"));
  int said = 0;
  for (const vl::LogEntry& e : log.Entries()) said += e.text.find("is empty") != std::string::npos ? 1 : 0;
  // Two counts and a claim have all met the empty row by now, and still there is one message.
  EXPECT_EQ(said, 1);
  EXPECT_EQ(coins(), 0);
}

TEST_F(DailyRewardsUnknownKind, ARowThatDoesNotReadTurnsTheDailyRewardsOffNotTheGame) {
  vl::LogCapture log;
  // A single unknown reward type voids the whole row: the count is 0 days and the claim is
  // refused, with no exception reaching the caller.
  EXPECT_EQ(StickyFactor::DayCount(), 0);
  EXPECT_FALSE(ClaimAt("2027-01-05 12:00"));
  bool named = false;
  for (const vl::LogEntry& e : log.Entries())
    named = named || (e.text.find("daily rewards are off") != std::string::npos);
  EXPECT_TRUE(named);
}

}  // namespace
}  // namespace game
