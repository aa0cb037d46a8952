/*
 * Reads prices, rewards and products from JSON text and checks what buying or taking them does to
 * coin and key balances, stored records and raised events. The parameterized suites set the
 * balances first, then compare the query (IsCanBuy, CanBuy) with the action (Buy, TryBuy), so the
 * two have to agree, and a refused purchase must leave the balances as they were. The later tests
 * go through MonoProduct, first on a button made in code and then on one made from a template,
 * where bad product data must give an error that names the file and the field.
 */
#include "game/economy/product.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "economy_fixture.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/template_cache.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/economy/currency.h"
#include "game/economy/currency_reward.h"
#include "game/economy/price.h"
#include "game/economy/rewards.h"
#include "game/ground/scriptable_events.h"
#include "game/economy/skins_manager.h"
#include "game/ground/events/event_manager.h"
#include "game/ground/player_stats.h"

namespace game::testing {
namespace {

using Price = std::unique_ptr<IPrice>;
using Reward = std::unique_ptr<IReward>;

// ---- Prices ----

struct PriceCase {
  const char* name;
  const char* json;
  // The balances and the win count before the purchase. The win count is what decides the
  // GameProgressionPrice cases.
  int coins, keys, wins;
  // A multiple price shows the plain sum of its parts, even across currencies: 100 coins and 5
  // keys show as 105.
  int shown;                  // Count
  bool payable;               // IsCanBuy
  int coinsAfter, keysAfter;  // after Buy (unchanged when not payable)
};

// Runs one price against one starting state. A case about a balance on the edge needs its own row,
// because Buy changes the state the row started from.
class Prices : public EconomyTest, public ::testing::WithParamInterface<PriceCase> {};

// Asks IsCanBuy before Buy and expects the same answer from both. When the answer is no, the row's
// after-values repeat its starting balances, which catches a price that takes one part and then
// fails on another.
TEST_P(Prices, ArePaidWholeOrNotAtAll) {
  const PriceCase& c = GetParam();
  coins().SetCount(c.coins);
  keys().SetCount(c.keys);
  store->SetInt(PlayerStats::kWinsKey, c.wins);
  Price price = Read<Price>(c.json);
  // An assertion rather than an expectation, since the lines below dereference the price.
  ASSERT_NE(price, nullptr);
  EXPECT_EQ(price->Count(), c.shown);
  EXPECT_EQ(price->IsCanBuy(), c.payable);
  EXPECT_EQ(price->Buy(), c.payable);
  EXPECT_EQ(coins().Count(), c.coinsAfter);
  EXPECT_EQ(keys().Count(), c.keysAfter);
  EXPECT_GE(coins().Count(), 0) << "no price drives a balance below zero";
}

// With 100 coins and 4 keys the coin part could be paid but the key part could not, so the coins
// must still be 100 afterwards.
constexpr const char* kCoins100Keys5 =
    R"({"type": "MultiplePrice", "_prices": [{"type": "CurrencyPrice", "Currency": "Coins", "Count": 100},
                                            {"type": "CurrencyPrice", "Currency": "Keys", "Count": 5}]})";
// Each part fits into 100 coins on its own, but together they need 110. Checking the parts one by
// one would accept this price, so amounts of the same currency have to be added up before the
// decision.
constexpr const char* kCoins50And60 =
    R"({"type": "MultiplePrice", "_prices": [{"type": "CurrencyPrice", "Currency": "Coins", "Count": 50},
                                            {"type": "CurrencyPrice", "Currency": "Coins", "Count": 60}]})";
// The same 50 + 60 sum with the second amount one level deeper. The total per currency has to
// reach through nested prices, and the Free part adds nothing to the 110 shown.
constexpr const char* kNestedCoins =
    R"({"type": "MultiplePrice", "_prices": [{"type": "CurrencyPrice", "Currency": "Coins", "Count": 50},
          {"type": "MultiplePrice", "_prices": [{"type": "CurrencyPrice", "Currency": "Coins", "Count": 60},
                                                {"type": "Free"}]}]})";

// Two rows look alike but differ: a multiple price with no parts costs 0 and can be paid, while
// one with a null part also shows 0 but cannot. A currency price without a currency still shows
// its count, yet 50 coins do not pay for it. An unauthored progression price refuses at 3 wins and
// accepts at 4, and _requiresVictories moves that threshold. The row names become test names, so
// they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Kinds, Prices,
    ::testing::Values(
        PriceCase{"CurrencyShort", R"({"type": "CurrencyPrice", "Currency": "Coins", "Count": 50})", 40, 0, 0,
                  50, false, 40, 0},
        PriceCase{"CurrencyExact", R"({"type": "CurrencyPrice", "Currency": "Coins", "Count": 50})", 50, 0, 0,
                  50, true, 0, 0},
        PriceCase{"CurrencyWithoutCurrency", R"({"type": "CurrencyPrice", "Count": 5})", 50, 0, 0, 5, false,
                  50, 0},
        PriceCase{"TwoCurrenciesOneShort", kCoins100Keys5, 100, 4, 0, 105, false, 100, 4},
        PriceCase{"TwoCurrenciesBothThere", kCoins100Keys5, 130, 5, 0, 105, true, 30, 0},
        PriceCase{"EmptyMultiple", R"({"type": "MultiplePrice", "_prices": []})", 0, 0, 0, 0, true, 0, 0},
        PriceCase{"SameCurrencyPartsTogetherShort", kCoins50And60, 100, 0, 0, 110, false, 100, 0},
        PriceCase{"SameCurrencyPartsTogetherEnough", kCoins50And60, 110, 0, 0, 110, true, 0, 0},
        PriceCase{"NestedSameCurrencyShort", kNestedCoins, 100, 0, 0, 110, false, 100, 0},
        PriceCase{"MultipleWithAnEmptyPart", R"({"type": "MultiplePrice", "_prices": [null]})", 10, 0, 0, 0,
                  false, 10, 0},
        PriceCase{"Free", R"({"type": "Free"})", 0, 0, 0, 0, true, 0, 0},
        PriceCase{"ProgressionBeforeFourthWin", R"({"type": "GameProgressionPrice"})", 70, 0, 3, 0, false, 70,
                  0},
        PriceCase{"ProgressionFromFourthWin", R"({"type": "GameProgressionPrice"})", 70, 0, 4, 0, true, 70,
                  0},
        PriceCase{"ProgressionAuthored", R"({"type": "GameProgressionPrice", "_requiresVictories": 1})", 70,
                  0, 1, 0, true, 70, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Rewards ----

using RewardTest = EconomyTest;

// Both spellings of the field have to load, since the Cyrillic letter looks like a Latin C but is
// a different key to the parser.
TEST_F(RewardTest, ACurrencyRewardIsAuthoredWithTheCyrillicFieldName) {
  // The first letter of the key is written as its two UTF-8 bytes, which needs an ordinary literal
  // because raw strings do not process escapes. The hex escape ends at the "u", as that is not a
  // hex digit.
  Reward cyrillic =
      Read<Reward>("{\"type\": \"CurrencyReward\", \"\xD0\xA1urrency\": \"Keys\", \"Count\": 3}");
  Reward latin = Read<Reward>(R"({"type": "CurrencyReward", "Currency": "Coins", "Count": 7})");
  cyrillic->TakeReward();
  latin->TakeReward();
  // A currency reward can be taken repeatedly: 7 + 7 gives the 14 coins expected below.
  latin->TakeReward();
  EXPECT_EQ(keys().Count(), 3);
  EXPECT_EQ(coins().Count(), 14);
}

// Covers three routes from a reward to a listener: by name over the event bus, through a void
// event asset and through an int event asset.
TEST_F(RewardTest, EventRewardsRaiseTheirEvents) {
  struct Heard {
    void OnBus() { ++bus; }
    void OnVoid(game::Void) { ++voids; }
    void OnInt(int v) { ints.push_back(v); }
    int bus = 0, voids = 0;
    std::vector<int> ints;
    // Holds the bus subscription only. The two asset listeners are not tied to it and are
    // unregistered by hand at the end.
    EventDisposal bag;
  } heard;
  EventManager::Add("Show_Upgrade_Notification", MakeCallback(&heard, &Heard::OnBus)).AddTo(heard.bag);
  ScriptableEventAssets::Void("BridgeOpened").RegisterListener(MakeCallback(&heard, &Heard::OnVoid));
  IntEvent& bonus = ScriptableEventAssets::Int("Bonus");
  // The reward's JSON names only the event, so the 12 that the listener receives comes from this
  // value on the asset.
  bonus._value = 12;
  bonus.RegisterListener(MakeCallback(&heard, &Heard::OnInt));
  bonus.RegisterListener(MakeCallback(&heard, &Heard::OnInt));  // a set: once

  // Capturing starts before the first reward is taken, so that the message is in the log when it
  // is looked up.
  vl::LogCapture log;
  Read<Reward>(R"({"type": "CustomEventReward", "_eventName": "Show_Upgrade_Notification"})")->TakeReward();
  Read<Reward>(R"({"type": "VoidEventReward", "_event": "BridgeOpened"})")->TakeReward();
  Read<Reward>(R"({"type": "IntEventReward", "_event": "Bonus"})")->TakeReward();
  // A null event has to be tolerated: taking the reward raises nothing, and the void count stays
  // at 1.
  Read<Reward>(R"({"type": "VoidEventReward", "_event": null})")->TakeReward();
  EXPECT_TRUE(log.Contains("Reward taked"));
  EXPECT_EQ(heard.bus, 1);
  EXPECT_EQ(heard.voids, 1);
  EXPECT_EQ(heard.ints, (std::vector<int>{12}));
  // These callbacks hold the address of the local struct, so they are removed before it goes out
  // of scope.
  ScriptableEventAssets::Void("BridgeOpened").UnregisterListener(MakeCallback(&heard, &Heard::OnVoid));
  bonus.UnregisterListener(MakeCallback(&heard, &Heard::OnInt));
}

// For a skin reward, IsLocked answers whether the sale is closed, not whether the skin is: it is
// false while the skin can still be sold and true once it is open.
TEST_F(RewardTest, SkinRewardsOpenSkinsAndFillTheNextSkinProgress) {
  Reward racer = Read<Reward>(R"({"type": "UnlockSkin", "SkinData": "Racer"})");
  auto* unlock = dynamic_cast<IUnlockableReward*>(racer.get());
  ASSERT_NE(unlock, nullptr);
  EXPECT_FALSE(unlock->IsLocked());
  racer->TakeReward();
  EXPECT_TRUE(unlock->IsLocked()) << "an open skin cannot be sold again";
  // Taking the reward again must not list the skin twice, so the record holds [0,1] and not
  // [0,1,1].
  racer->TakeReward();
  EXPECT_EQ(store->GetString("SKINS"), R"({"OpenedIndexes":[0,1],"NextItemProgress":0.0,"SelectedIndex":0})");

  Reward progress = Read<Reward>(R"({"type": "NextSkinLevelProgressReward"})");
  // Progress adds up over takes: it stood at 0.0 in the record above and two takes bring it to
  // 0.5.
  progress->TakeReward();
  progress->TakeReward();
  EXPECT_FLOAT_EQ(SkinsManager::NextSkinProgress(), 0.5f);

  vl::LogCapture log;
  // An unknown skin name is no load error. It shows up when the reward is taken, as a log message,
  // and the reward counts as locked so that it cannot be sold.
  Reward unknown = Read<Reward>(R"({"type": "UnlockSkin", "SkinData": "Dragon"})");
  unknown->TakeReward();
  EXPECT_TRUE(log.Contains("not found skin: Dragon"));
  EXPECT_TRUE(dynamic_cast<IUnlockableReward*>(unknown.get())->IsLocked()) << "nothing to sell";
}

// Here IsLocked has the opposite course to the skin reward: true before the reward is taken and
// false after, with IsOwned turning true at the same moment.
TEST_F(RewardTest, AnUnlockableObjectIsLockedUntilTaken) {
  Reward gate = Read<Reward>(R"({"type": "UnlockableGO", "_id": "Lighthouse"})");
  auto* unlock = dynamic_cast<IUnlockableReward*>(gate.get());
  EXPECT_TRUE(unlock->IsLocked());
  EXPECT_FALSE(unlock->IsOwned());
  gate->TakeReward();
  // The state is stored as the text "False" under the id followed by ".lockStatus", so changing
  // either the suffix or the spelling would lose what players already own.
  EXPECT_EQ(store->GetString("Lighthouse.lockStatus"), "False");
  EXPECT_FALSE(unlock->IsLocked());
  EXPECT_TRUE(unlock->IsOwned());
}

TEST_F(RewardTest, AChestGrantsInOrderWhatIsNotOwnedYet) {
  // Marks the Lighthouse as owned before the chest is read, so the chest meets one object that is
  // owned and one, the Windmill, that is not.
  store->SetString("Lighthouse.lockStatus", "False");
  Reward chest = Read<Reward>(R"({"type": "ChestReward", "Rewards": [
      {"type": "CurrencyReward", "Currency": "Coins", "Count": 40},
      {"type": "UnlockSkin", "SkinData": "Tiger"},
      {"type": "UnlockSkin", "SkinData": "Classic"},
      {"type": "UnlockableGO", "_id": "Lighthouse"},
      {"type": "UnlockableGO", "_id": "Windmill"},
      null]})");
  std::vector<int> differences;
  // Declared after the vector and therefore destroyed before it, while the vector that the
  // subscribed lambda refers to still exists.
  EventDisposal bag;
  coins().SubscribeCountChanged([&differences](int d) { differences.push_back(d); }).AddTo(bag);
  chest->TakeReward();
  // The second take finds the unlocks owned already and must repeat only the currency. The null
  // entry has to be passed over both times.
  chest->TakeReward();
  EXPECT_EQ(differences, (std::vector<int>{40, 40})) << "currency is not an unlock: granted every time";
  EXPECT_TRUE(SkinsManager::IsSkinOpen(2)) << "a skin not yet open is opened";
  // Only Tiger, index 2, was added. Classic is index 0 and open from the start, so it is not
  // listed again.
  EXPECT_EQ(store->GetString("SKINS"), R"({"OpenedIndexes":[0,2],"NextItemProgress":0.0,"SelectedIndex":0})");
  EXPECT_EQ(store->GetString("Windmill.lockStatus"), "False");
  EXPECT_EQ(store->GetString("Lighthouse.lockStatus"), "False");
}

// ---- Products ----

struct ProductCase {
  const char* name;
  const char* json;
  int coins;
  // The two are separate: a product that costs too much is not locked but still cannot be bought,
  // while a locked one cannot be bought whatever the balance.
  bool locked, canBuy;
  int coinsAfter;  // after TryBuy
  bool racerOpenAfter;
};

// Runs one product against a starting coin balance and checks the lock, the price and the effect
// on coins and on skin 1 together.
class Products : public EconomyTest, public ::testing::WithParamInterface<ProductCase> {};

// TryBuy has to return what CanBuy said just before. The final balance covers both sides of the
// deal, as in the free currency case, where 10 coins become 15.
TEST_P(Products, PayBeforeTheyGrantAndOnlyWhenTheyCanBeBought) {
  const ProductCase& c = GetParam();
  coins().SetCount(c.coins);
  Product product = Read<Product>(c.json);
  EXPECT_EQ(product.IsLocked(), c.locked);
  EXPECT_EQ(product.CanBuy(), c.canBuy);
  EXPECT_EQ(product.TryBuy(), c.canBuy);
  EXPECT_EQ(coins().Count(), c.coinsAfter);
  EXPECT_EQ(SkinsManager::IsSkinOpen(1), c.racerOpenAfter);
}

// Shared by the tests below as a product whose reward can be owned, so it sells once and is locked
// from then on.
constexpr const char* kRacerFor120 =
    R"({"Price": {"type": "CurrencyPrice", "Currency": "Coins", "Count": 120},
                                         "Reward": {"type": "UnlockSkin", "SkinData": "Racer"},
                                         "VisualInfo": {"Name": "Racer", "backgroundColor": "#FFD54FFF"}})";

// A missing price and a missing reward are treated differently. Without a price the product is
// locked, even though nothing would be charged. Without a reward it still sells, and 10 coins
// become 6. The skin that is already open has a free price, so only the lock can be what stops
// that sale.
INSTANTIATE_TEST_SUITE_P(
    Kinds, Products,
    ::testing::Values(
        ProductCase{"SkinPayable", kRacerFor120, 150, false, true, 30, true},
        ProductCase{"SkinTooDear", kRacerFor120, 119, false, false, 119, false},
        ProductCase{"NoPriceIsLockedEvenForAFreeReward",
                    R"({"Reward": {"type": "CurrencyReward", "Currency": "Coins", "Count": 5}})", 10, true,
                    false, 10, false},
        ProductCase{"SkinAlreadyOpen",
                    R"({"Price": {"type": "Free"}, "Reward": {"type": "UnlockSkin", "SkinData": "Classic"}})",
                    10, true, false, 10, false},
        ProductCase{
            "FreeCurrencyReward",
            R"({"Price": {"type": "Free"}, "Reward": {"type": "CurrencyReward", "Currency": "Coins", "Count": 5}})",
            10, false, true, 15, false},
        ProductCase{"NoReward", R"({"Price": {"type": "CurrencyPrice", "Currency": "Coins", "Count": 4}})",
                    10, false, true, 6, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The 10 coins are far below the price of 120, so the skin can open only if the price is skipped
// altogether.
TEST_F(RewardTest, BuyingFreeGrantsWithoutPaying) {
  coins().SetCount(10);
  Product product = Read<Product>(kRacerFor120);
  vl::LogCapture log;
  product.BuyFree();
  EXPECT_TRUE(log.Contains("Product buy free called"));
  EXPECT_EQ(coins().Count(), 10);
  EXPECT_TRUE(SkinsManager::IsSkinOpen(1));
  EXPECT_EQ(product.VisualInfo.Name, "Racer");
}

// Puts a MonoProduct into the scene and records its three events by name, in the order they
// arrive, so a test can check both which were raised and when.
class MonoProductTest : public EconomyTest {
 protected:
  MonoProductTest() {
    button = &scene().CreateGameObject("Button").AddComponent<MonoProduct>();
    button->Events.Buy.AddListener([this] { events.push_back("Buy"); });
    button->Events.CanBuy.AddListener([this] { events.push_back("CanBuy"); });
    button->Events.CannotBuy.AddListener([this] { events.push_back("CannotBuy"); });
  }
  // Points at a component that belongs to the scene. Its Product is still unset here, and each
  // test assigns its own before using it.
  MonoProduct* button = nullptr;
  std::vector<std::string> events;
};

// The first purchase takes 120 of 300 coins. The 180 left would pay again, so the second refusal
// can only come from the reward being owned.
TEST_F(MonoProductTest, AnOwnedRewardIsNeverChargedAgain) {
  coins().SetCount(300);
  button->Product = Read<Product>(kRacerFor120);
  EXPECT_TRUE(button->CanBuy());
  EXPECT_TRUE(button->Buy());
  EXPECT_EQ(coins().Count(), 180);
  EXPECT_FALSE(button->CanBuy());
  EXPECT_FALSE(button->Buy()) << "the skin is open: the price is payable but the product is locked";
  EXPECT_EQ(coins().Count(), 180);
  // Four calls leave three entries: the two CanBuy calls report their answers and the successful
  // Buy reports itself, but the refused Buy raises nothing.
  EXPECT_EQ(events, (std::vector<std::string>{"CanBuy", "Buy", "CannotBuy"}));
}

// Calls Buy without asking CanBuy first, so Buy has to check the price itself. With 20 of 50 coins
// it must neither charge, nor grant the key, nor raise an event.
TEST_F(MonoProductTest, AProductThatCannotBePaidChangesNothing) {
  coins().SetCount(20);
  button->Product = Read<Product>(R"({"Price": {"type": "CurrencyPrice", "Currency": "Coins", "Count": 50},
                                      "Reward": {"type": "CurrencyReward", "Currency": "Keys", "Count": 1}})");
  EXPECT_FALSE(button->Buy());
  EXPECT_EQ(coins().Count(), 20);
  EXPECT_EQ(keys().Count(), 0);
  EXPECT_TRUE(events.empty());
}

// ---- Bad data ----

struct BadDataCase {
  const char* name;
  const char* product;  // the MonoProduct's "Product" value in a template
  // Searched for as part of the message, so a row may leave out the leading "components[0].".
  const char* path;     // where the error points
  const char* expected;
};

class BadProductData : public EconomyTest, public ::testing::WithParamInterface<BadDataCase> {};

// Builds a template around the row's product text and expects instantiation to fail with a message
// holding the template path, the field path and the reason.
TEST_P(BadProductData, IsAnErrorNamingTheFileAndTheField) {
  const BadDataCase& c = GetParam();
  vl::TemplateCache cache;
  const std::string text =
      std::string(R"({"name": "ShopButton", "components": [{"type": "MonoProduct", "Product": )") +
      c.product + "}]}";
  std::string error;
  vl::GameObject* made = nullptr;
  // The error can arrive in two ways, through the output string or as a thrown DataError. Both end
  // up in the same string, and on a throw the object pointer keeps its null.
  try {
    made = vl::TryInstantiate(*cache.Add("Templates/ShopButton.json", text), scene(), {}, error);
  } catch (const vl::DataError& e) {
    error = e.what();
  }
  EXPECT_EQ(made, nullptr);
  EXPECT_NE(error.find("Templates/ShopButton.json"), std::string::npos) << error;
  EXPECT_NE(error.find(c.path), std::string::npos) << error;
  EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  EXPECT_EQ(coins().Count(), 0);
}

// A known type of the wrong kind ("cannot stand here") is told apart from an unknown type. Naming
// a currency that does not exist is an error too, while leaving the currency out loads, as the
// price cases show. For a broken currency asset the message must also name the asset's own file,
// besides the template.
INSTANTIATE_TEST_SUITE_P(
    Data, BadProductData,
    ::testing::Values(
        BadDataCase{"NegativePrice",
                    R"({"Price": {"type": "CurrencyPrice", "Currency": "Coins", "Count": -5}})",
                    "components[0].Product.Price.Count", "an amount cannot be negative (-5)"},
        BadDataCase{"NegativePartOfAMultiplePrice",
                    R"({"Price": {"type": "MultiplePrice", "_prices": [{"type": "Free"},
                        {"type": "CurrencyPrice", "Currency": "Keys", "Count": -1}]}})",
                    "Product.Price._prices[1].Count", "cannot be negative"},
        BadDataCase{"NegativeReward",
                    R"({"Reward": {"type": "CurrencyReward", "Currency": "Coins", "Count": -100}})",
                    "Product.Reward.Count", "cannot be negative"},
        BadDataCase{"UnknownPriceKind", R"({"Price": {"type": "GoldBarPrice", "Count": 3}})", "Product.Price",
                    "unknown type 'GoldBarPrice'"},
        BadDataCase{"UnknownRewardKind", R"({"Reward": {"type": "TreasureMap"}})", "Product.Reward",
                    "unknown type 'TreasureMap'"},
        BadDataCase{"EventNameThatIsNoText", R"({"Reward": {"type": "CustomEventReward", "_eventName": 5}})",
                    "Product.Reward._eventName", "expected a string"},
        BadDataCase{"RewardWherePriceGoes", R"({"Price": {"type": "CurrencyReward", "Count": 3}})",
                    "Product.Price", "cannot stand here"},
        BadDataCase{"MissingCurrencyAsset",
                    R"({"Price": {"type": "CurrencyPrice", "Currency": "Rubies", "Count": 3}})",
                    "Product.Price.Currency", "no currency asset 'Rubies'"},
        BadDataCase{"BrokenCurrencyAsset",
                    R"({"Reward": {"type": "CurrencyReward", "Currency": "Broken", "Count": 3}})",
                    "Product.Reward.Currency", "Configs/Currencies/Broken.json"}),
    [](const auto& info) { return std::string(info.param.name); });

// The counterpart to the bad data: the same kind of template loads and sells. Each purchase takes
// 30 coins and gives 2 keys, so 70 coins allow two purchases, and the third fails with 10 left. A
// currency reward is not an unlock, so the product does not lock after the first sale.
TEST_F(RewardTest, AGoodTemplateAuthorsAWorkingButton) {
  vl::TemplateCache cache;
  std::string error;
  vl::GameObject* made = vl::TryInstantiate(
      *cache.Add("Templates/ShopButton.json",
                 R"({"name": "ShopButton", "components": [{"type": "MonoProduct", "Product": {
                       "Price": {"type": "CurrencyPrice", "Currency": "Coins", "Count": 30},
                       "Reward": {"type": "CurrencyReward", "Currency": "Keys", "Count": 2}}}]})"),
      scene(), {}, error);
  ASSERT_NE(made, nullptr) << error;
  coins().SetCount(70);
  auto* button = made->GetComponent<MonoProduct>();
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->Buy());
  EXPECT_TRUE(button->Buy());
  EXPECT_FALSE(button->Buy());
  EXPECT_EQ(coins().Count(), 10);
  EXPECT_EQ(keys().Count(), 4);
}

}  // namespace
}  // namespace game::testing
