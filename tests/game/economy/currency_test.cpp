/*
 * Checks currencies against an in-memory preferences store: a set puts the new count in place and
 * then announces the signed difference, and the kinds differ in start value, cap and whether they
 * reach the store at all. ChangeLog is the listener that records announcements, and the
 * table-driven suites feed sets to a currency or bad files to the asset loader. Currencies reach
 * their store through the engine, so the tests that need a real file provide another store for a
 * while and hand the in-memory one back at the end. The tally tests at the end cover a component
 * that sums the same announcements.
 */
#include "game/economy/currency.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "economy_fixture.h"
#include "engine/assets/asset_database.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/economy/coins.h"
#include "game/economy/currency_assets.h"
#include "game/economy/in_game_earned_currency.h"
#include "game/ground/events/event_manager.h"
#include "tests/support/temp_dir.h"

namespace game::testing {
namespace {

// Records every announced difference and the count a listener reads while it is being told.
struct ChangeLog {
  // The callback is bound to this object's address, so a log has to stay where it was built for as
  // long as it is subscribed.
  explicit ChangeLog(Currency& c) : currency(c) {
    currency.SubscribeCountChanged(MakeCallback(this, &ChangeLog::On)).AddTo(bag);
  }
  void On(int different) {
    differences.push_back(different);
    // Reads the currency from inside the callback. If the announcement came before the new count
    // was in place, this would record the old count.
    countsSeen.push_back(currency.Count());
  }
  Currency& currency;
  std::vector<int> differences;
  std::vector<int> countsSeen;
  EventDisposal bag;
};

using CurrencyTest = EconomyTest;

// The three vectors run in parallel: entry i of differences and counts belongs to entry i of sets.
// A set to the value already held still needs its entry, a difference of 0.
struct AnnouncementCase {
  const char* name;
  const char* asset;
  int stored;  // written to the store before the first set (-1: nothing stored)
  std::vector<int> sets;
  std::vector<int> differences;
  std::vector<int> counts;  // the count after each set, as read and as a listener saw it
};

class CurrencyAnnouncements : public EconomyTest, public ::testing::WithParamInterface<AnnouncementCase> {};

TEST_P(CurrencyAnnouncements, EachSetAnnouncesTheSignedDifferenceAfterTheCountChanged) {
  const AnnouncementCase& c = GetParam();
  Currency& currency = CurrencyAssets::Get(c.asset);
  // Writes the key directly, past SetCount, so nothing is announced. The asset is already loaded
  // at this point, which means the count has to come from the store when it is needed and not from
  // a copy taken at load.
  if (c.stored >= 0) store->SetInt(currency.PrefsKey(), c.stored);
  ChangeLog log(currency);
  std::vector<int> counts;
  for (int value : c.sets) {
    currency.SetCount(value);
    counts.push_back(currency.Count());
  }
  EXPECT_EQ(log.differences, c.differences);
  EXPECT_EQ(counts, c.counts);
  EXPECT_EQ(log.countsSeen, c.counts) << "listeners run after the new count is in place";
}

// Fuel starts at 80 with a cap of 100, so setting 150 stores 100 and announces 100 - 80 = 20, the
// change that really happened. A stored 500 is not cut down on reading: setting 600 gives 100 and
// announces 100 - 500 = -400. In the last case the true difference is 4000000000, which does not
// fit an int, so 2147483647 is announced while the count itself is exact.
INSTANTIATE_TEST_SUITE_P(
    Kinds, CurrencyAnnouncements,
    ::testing::Values(
        AnnouncementCase{"PersistentUpDownAndSame", "Coins", -1, {25, 5, 5}, {25, -20, 0}, {25, 5, 5}},
        AnnouncementCase{"PersistentFromStoredValue", "Coins", 40, {10}, {-30}, {10}},
        AnnouncementCase{"RuntimeFromStartCount", "Gems", -1, {8, 2}, {3, -6}, {8, 2}},
        AnnouncementCase{"LimitedCapsAtMaxCount", "Fuel", -1, {150, 40, 100}, {20, -60, 60}, {100, 40, 100}},
        AnnouncementCase{"LimitedStoredAboveCapReadsUnchanged", "Fuel", 500, {600}, {-400}, {100}},
        AnnouncementCase{"DifferenceOfAJumpAcrossTheRangeIsClamped",
                         "Coins",
                         -1,
                         {-2000000000, 2000000000},
                         {-2000000000, 2147483647},
                         {-2000000000, 2000000000}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CurrencyTest, ANeverWrittenCurrencyReadsStartCountUntilTheFirstWrite) {
  Currency& currency = fuel();
  EXPECT_EQ(currency.Count(), 80);
  EXPECT_FALSE(store->HasKey("Currency.Fuel"));
  // The difference here is 0, yet the write must not be skipped. Without it the key would stay
  // missing and the StartCount of 10 set below would show through as the count.
  currency.SetCount(80);
  EXPECT_EQ(store->GetInt("Currency.Fuel", -1), 80) << "the same value is still written";
  currency.StartCount = 10;
  EXPECT_EQ(currency.Count(), 80) << "once written, StartCount no longer matters";
}

// The count goes from 5 to 42 to 40 in memory. No other currency is used here, so an empty store
// proves that neither SetCount nor Add wrote anything.
TEST_F(CurrencyTest, ARuntimeCurrencyNeverTouchesTheStore) {
  gems().SetCount(42);
  gems().Add(-2);
  EXPECT_EQ(gems().Count(), 40);
  EXPECT_EQ(store->size(), 0u);
}

TEST_F(CurrencyTest, WithoutListenersASetOnlyStores) {
  coins().SetCount(12);
  EXPECT_FALSE(coins().HasCountChangedListeners());
  EXPECT_EQ(store->GetInt("Currency.Coins"), 12);
}

TEST_F(CurrencyTest, ADisposedSubscriptionHearsNothingMore) {
  auto log = std::make_unique<ChangeLog>(coins());
  coins().SetCount(3);
  // The log itself stays alive after this, so the missing second entry is due to the disposal and
  // not to a destroyed listener.
  log->bag.Dispose();
  coins().SetCount(9);
  EXPECT_EQ(log->differences, (std::vector<int>{3}));
  EXPECT_FALSE(coins().HasCountChangedListeners());
}

// 2147483000 + 1000 is 353 more than the largest int, so the sum has to be limited before it is
// stored. A wrapped sum would turn a huge balance into a negative one.
TEST_F(CurrencyTest, AddSaturatesInsteadOfWrappingAround) {
  coins().SetCount(2147483000);
  coins().Add(1000);
  EXPECT_EQ(coins().Count(), 2147483647);
}

// A new process: the same store file opened again and the currency assets loaded afresh.
TEST_F(CurrencyTest, CountsSurviveAReopenedStoreExceptTheRuntimeOnes) {
  const vl::test::TempDir dir{"vl_econ"};
  const std::filesystem::path file = dir / "preferences.db";
  {
    auto opened = vl::PreferencesStore::Open(file);
    ASSERT_TRUE(opened.ok()) << opened.error;
    // From here on the currencies work on the file's store. It is owned by the block, so no count
    // may be read between the end of the block and the next Provide.
    engine.Provide<vl::PreferencesStore>(opened.store.get());
    coins().SetCount(125);
    // The cap is applied on the way in: 100 is stored, which is what the reopened store gives back
    // below.
    fuel().SetCount(130);
    gems().SetCount(50);
    Coins::SetKeysCount(3);
    ASSERT_TRUE(opened.store->Save());
  }
  // Drops the loaded currencies, so the calls below load them again. Otherwise the runtime
  // currency would still hold its 50 in memory and the check for 5 would fail.
  CurrencyAssets::Clear();
  auto reopened = vl::PreferencesStore::Open(file);
  ASSERT_TRUE(reopened.ok()) << reopened.error;
  engine.Provide<vl::PreferencesStore>(reopened.store.get());
  EXPECT_EQ(coins().Count(), 125);
  EXPECT_EQ(fuel().Count(), 100);
  EXPECT_EQ(gems().Count(), 5) << "a runtime currency starts again from StartCount";
  EXPECT_EQ(Coins::KeysCount(), 3);
  // The engine gets the in-memory store back before the file's store is closed, so it is not left
  // pointing at a destroyed one.
  engine.Provide<vl::PreferencesStore>(store.get());
  reopened.store.reset();
}

// A change of a currency (a sale paid, a purchase, a reward claimed) reaches the file at the end of its
// frame, not within the auto-save's second: a crash right after takes nothing back.
TEST_F(CurrencyTest, AChangeIsCommittedAtTheEndOfItsFrame) {
  const vl::test::TempDir dir{"vl_econ_commit"};
  const std::filesystem::path file = dir / "preferences.db";
  {
    auto opened = vl::PreferencesStore::Open(file);
    ASSERT_TRUE(opened.ok()) << opened.error;
    engine.Provide<vl::PreferencesStore>(opened.store.get());
    // A plain change that waits for the auto-save. With 0.5 s and then 0.02 s ticked, the
    // one-second delay has not run out, so it must be the currency's change that brings both
    // values to the file.
    opened.store->SetInt("digging", 1);
    opened.store->Tick(0.5);
    coins().Add(240);
    opened.store->Tick(0.02);  // the frame ends
    // A second, read-only store on the same file sees what has been committed, whereas asking the
    // writer would also show values still waiting in memory.
    auto reader = vl::PreferencesStore::Open(file, vl::PreferencesStore::OpenMode::ReadOnly);
    ASSERT_TRUE(reader.ok()) << reader.error;
    EXPECT_EQ(reader.store->GetInt(coins().PrefsKey(), -1), coins().Count());
    EXPECT_EQ(reader.store->GetInt("digging"), 1) << "what waited beside it goes too";
    engine.Provide<vl::PreferencesStore>(store.get());
  }
}

TEST_F(CurrencyTest, TheLegacyCountersLiveUnderTheirMixedCaseKeysAsText) {
  struct Counter {
    double (*get)();
    void (*set)(double);
    const char* key;
  };
  // The exact key spellings are pinned here because a counter whose key is not found reads as 0,
  // just like a fresh install. A renamed key would therefore lose a player's saved count without
  // any error.
  const Counter counters[] = {{&Coins::CoinsCount, &Coins::SetCoinsCount, "CoInS_Counter"},
                              {&Coins::EggsCount, &Coins::SetEggsCount, "EgG_Counter"},
                              {&Coins::KeysCount, &Coins::SetKeysCount, "KeYs_Counter"},
                              {&Coins::PlaysCount, &Coins::SetPlaysCount, "PlaysCount_Counter"}};
  for (const Counter& c : counters) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(c.get(), 0.0) << "fresh install";
    c.set(2.5);
    EXPECT_EQ(store->GetString(c.key), "2.5");
    EXPECT_EQ(c.get(), 2.5);
    store->SetString(c.key, "lots");
    EXPECT_EQ(c.get(), 0.0) << "unreadable text reads as 0";
  }
}

// The second reward adds to the first, 2 + 3 = 5, and a whole number is stored as text without a
// decimal part.
TEST_F(CurrencyTest, ARewardInGameAddsItsKeys) {
  RewardInGame{.KeyCount = 2}.Complete();
  EXPECT_EQ(store->GetString("KeYs_Counter"), "2");
  RewardInGame{.CoinsCount = 10, .KeyCount = 3}.Complete();
  EXPECT_EQ(store->GetString("KeYs_Counter"), "5");
  EXPECT_FALSE(store->HasKey("CoInS_Counter")) << "its coins are not its to give";
}

// ---- The earned tally ----

class EarnedTally : public EconomyTest {
 protected:
  // The object is inactive while the component is added, so ObservedCurrency is set before the
  // component wakes and starts listening.
  EarnedTally() {
    vl::GameObject& object = scene().CreateGameObject("Earned");
    object.SetActive(false);
    earned = &object.AddComponent<InGameEarnedCurrency>();
    earned->ObservedCurrency = &coins();
    object.SetActive(true);
  }
  InGameEarnedCurrency* earned = nullptr;
};

// The first set counts as +100 because the balance was 0, so the tally is 100 - 30 + 50 = 120.
// After the reset it leaves the balance behind: the last purchase takes the tally from 20 to -70
// while 50 coins remain.
TEST_F(EarnedTally, SumsTheSignedChangesOfItsCurrency) {
  coins().SetCount(100);
  coins().Add(-30);
  coins().Add(50);
  EXPECT_EQ(earned->Count, 120);
  earned->ResetEarned();
  coins().Add(-30);
  coins().Add(50);
  EXPECT_EQ(earned->Count, 20) << "spending 30 and earning 50 in a level";
  coins().Add(-90);
  EXPECT_EQ(earned->Count, -70) << "the tally can go below zero";
  EXPECT_EQ(keys().Count(), 0);
}

TEST_F(EarnedTally, TheRewardTakenAtTheWinOutlivesTheResetOnEndGame) {
  coins().Add(45);
  // The reward is held by value, so its count of 45 is fixed at this moment. Taken after EndGame
  // it would be 0.
  const CurrencyReward reward = earned->Reward();  // what the flow controller does at the win
  EventManager::Invoke("EndGame");
  EXPECT_EQ(earned->Count, 0);
  EXPECT_EQ(reward.Currency, &coins());
  EXPECT_EQ(reward.Count, 45) << "the popup opened later shows this";
}

// Changes made while disabled are not caught up later: the 5 coins are missing from the 11,
// although the balance is 16.
TEST_F(EarnedTally, WhileDisabledItNeitherCountsNorResets) {
  coins().Add(10);
  earned->SetEnabled(false);
  coins().Add(5);
  EventManager::Invoke("EndGame");
  EXPECT_EQ(earned->Count, 10);
  earned->SetEnabled(true);
  coins().Add(1);
  EXPECT_EQ(earned->Count, 11);
  EXPECT_EQ(earned->GenerateReward().Count, 11);
}

// ---- Bad currency assets ----

struct BadAssetCase {
  const char* name;
  const char* asset;
  const char* expected;  // part of the error
};

class BadCurrencyAssets : public EconomyTest, public ::testing::WithParamInterface<BadAssetCase> {};

TEST_P(BadCurrencyAssets, AreErrorsNamingTheAssetFile) {
  const BadAssetCase& c = GetParam();
  try {
    CurrencyAssets::Get(c.asset);
    // FAIL returns from the test and does not throw, so the handler below cannot swallow it.
    FAIL() << "loaded " << c.asset;
  } catch (const vl::DataError& e) {
    EXPECT_NE(std::string(e.what()).find(CurrencyAssets::AssetPathOf(c.asset)), std::string::npos)
        << e.what();
    EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
  }
  // Capturing starts after Get has thrown, so the single entry belongs to Find, which reports the
  // same bad asset by logging and returning null.
  vl::LogCapture log;
  EXPECT_EQ(CurrencyAssets::Find(c.asset), nullptr);
  EXPECT_EQ(log.Entries().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Assets, BadCurrencyAssets,
                         ::testing::Values(BadAssetCase{"Missing", "Rubies", "no currency asset 'Rubies'"},
                                           BadAssetCase{"Malformed", "Broken", "Broken.json"},
                                           BadAssetCase{"NotACurrencyKind", "NotACurrency",
                                                        "'Icon' is not a kind of currency"},
                                           BadAssetCase{"FieldOfTheWrongType", "WrongField", "StartCount"},
                                           BadAssetCase{"NameClimbingOut", "../Configs/SkinsConfig",
                                                        "is not a currency asset name"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CurrencyTest, AnAssetIsLoadedOnceAndNamedByItsFile) {
  Currency& first = CurrencyAssets::Get("Keys");
  EXPECT_EQ(&CurrencyAssets::Get("Keys"), &first);
  EXPECT_EQ(first.Name(), "Keys");
  EXPECT_EQ(first.PrefsKey(), "Currency.Keys");
  EXPECT_NE(dynamic_cast<LimitedCurrency*>(&fuel()), nullptr);
  EXPECT_NE(dynamic_cast<RuntimeCurrency*>(&gems()), nullptr);
  // The exact type is compared because a cast to Currency would also succeed for the limited and
  // runtime kinds derived from it.
  EXPECT_EQ(typeid(first), typeid(Currency)) << "a file without a type is a persistent currency";
}

TEST_F(CurrencyTest, TheShippedCoinsAssetLoads) {
  // The root has to change before the first Get, since an asset that is already loaded is not read
  // again.
  vl::AssetDatabase::Global().SetRoot(vl::AssetDatabase::DefaultRoot());
  Currency& shipped = CurrencyAssets::Get("Coins");
  EXPECT_EQ(shipped.PrefsKey(), "Currency.Coins");
  EXPECT_TRUE(shipped.ShopIcon.IsSet());
  EXPECT_NE(CurrencyAssets::Find("Keys"), nullptr);
}

}  // namespace
}  // namespace game::testing
