// The shop: an upgradable item's progress and sold-out rules, buying with the price or for an advertisement,
// the screen's entries and power read-out, and what a purchase writes to the store.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/storage/preferences_store.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/digging/vehicle/player_controller.h"
#include "game/economy/currency.h"
#include "game/ground/events/event_manager.h"
#include "game/ground/sound_player.h"
#include "game/services/recording_publisher_services.h"
#include "game/upgrades/shop_handler.h"
#include "game/upgrades/shop_item_display.h"
#include "game/upgrades/shop_items.h"
#include "game/upgrades/shop_view.h"
#include "game/upgrades/upgrade_stats.h"
#include "game/upgrades/vehicle_upgrades.h"
#include "upgrades_fixture.h"
#include "tests/support/temp_dir.h"

namespace game::testing {
namespace {

// Exercises the shop from the rules of a single item up to the buttons of its screen. The bought
// count of an item lives in the preferences store under the item's key, so a test can set up a
// state by writing that key and check a purchase by reading it. Purchases go through the item
// itself, through ShopHandler or through an entry's button, and the tests compare coins, stored
// counts and the vehicle's level afterwards. The helpers add what a test needs, a vehicle that
// listens for the reward or a hidden screen, and RunStages has to follow before these are used.
class Shop : public UpgradesFixture {
 protected:
  // Finds an item of the fixture's shop by name. ASSERT cannot be used in a function that returns
  // a value, so an unknown name is reported but the pointer is still dereferenced: pass only names
  // the shop has.
  UpgradableShopItem& Item(const char* name) {
    UpgradableShopItem* item = shop().FindItem(name);
    EXPECT_NE(item, nullptr) << name;
    return *item;
  }
  // A vehicle with the speed upgrade listening for "Upgrade_Speed" (the Speed item's reward).
  PlayerSpeedUpgradeBehavior& MakeSpeedUpgrade() {
    PlayerController& vehicle = MakeVehicle();
    scene().BeginConstruction();
    auto& speed = vehicle.gameObject().AddComponent<PlayerSpeedUpgradeBehavior>();
    speed._player = &vehicle;
    // The name has to match the event sent by the Speed item's reward, or a purchase would raise
    // the item's count and leave the vehicle's level at 0. The limit of 3 equals the number of
    // products of that item.
    speed.eventName = "Upgrade_Speed";
    speed._maxLevel = 3;
    scene().EndConstruction();
    return speed;
  }
  // The shop screen: a hidden panel holding one category built from the Vehicle category of the fixture.
  struct Screen {
    // These pointers own nothing; the objects behind them belong to the scene.
    ShopView* view = nullptr;
    UpgradeCategoryPresenter* category = nullptr;
    vl::UiText* power = nullptr;
  };
  Screen MakeScreen() {
    Screen s;
    scene().BeginConstruction();
    vl::GameObject& root = scene().CreateGameObject("Shop");
    vl::GameObject& panel = scene().CreateGameObject("Panel", &root.transform());
    // Only the panel is switched off. The view sits on the root above it, so hiding the panel does
    // not switch off the component that has to answer the open event.
    panel.SetActive(false);
    vl::GameObject& list = scene().CreateGameObject("List", &panel.transform());
    s.category = &list.AddComponent<UpgradeCategoryPresenter>();
    s.category->_itemTemplate.path = "Templates/ShopEntry.json";
    s.category->_parent = &list;
    s.power = &scene().CreateGameObject("Power", &panel.transform()).AddComponent<vl::UiText>();
    s.view = &root.AddComponent<ShopView>();
    s.view->_root = &panel;
    s.view->_categories.emplace_back(s.category);
    s.view->_power._text = s.power;
    scene().EndConstruction();
    // The stages carry out the level build that fills the category's entries, so a caller gets a
    // screen whose displays can be looked up at once.
    RunStages();
    return s;
  }
};

// ============================================== Progress and sold out =====================================

struct ProgressCase {
  const char* name;
  const char* item;
  // Written to the store as it is, so it may lie below zero or above the number of products.
  int stored;
  float progress;
  bool soldOut;
  int shownProduct;  // index of the product on display; -1: none
};

class ShopProgress : public Shop, public ::testing::WithParamInterface<ProgressCase> {};

// Writes a bought count straight to the store, reads each rule from it and then tries one
// purchase. The count is clamped before use: 9 of 5 teeth reads as 5, which is sold out, and -2
// reads as 0, which shows the first product.
TEST_P(ShopProgress, FollowsTheBoughtCountClampedToTheProducts) {
  const ProgressCase& c = GetParam();
  coins().SetCount(1000);
  UpgradableShopItem& item = Item(c.item);
  store->SetInt(item.PrefsKey(), c.stored);
  // Capturing begins before the first read, because reading the count is what reports a value out
  // of range.
  vl::LogCapture log;

  EXPECT_FLOAT_EQ(item.Progress(), c.progress);
  EXPECT_EQ(item.IsSoldOut(), c.soldOut);
  EXPECT_EQ(item.IsLocked(), c.soldOut);
  EXPECT_EQ(item.CanBuy(), !c.soldOut) << "1000 coins pay for any product";
  const Product* shown = item.GetProduct();
  // The products lie side by side in memory, so the distance from the first one is the index. Null
  // is sorted out first, for an item without products. A sold-out item keeps its last product on
  // display, index 4 of five.
  EXPECT_EQ(shown ? static_cast<int>(shown - item.Products.data()) : -1, c.shownProduct);
  // A count equal to the number of products is still in range. For the item without products the
  // upper end is 0, so its stored 3 is reported and its stored 0 is not.
  const bool outOfRange = c.stored < 0 || c.stored > item.ProductCount();
  EXPECT_EQ(log.ContainsSubstring("lies outside 0.."), outOfRange);

  const int before = coins().Count();
  EXPECT_EQ(item.TryBuy(), !c.soldOut);
  if (c.soldOut) {
    EXPECT_EQ(coins().Count(), before) << "a sold-out item takes nothing";
  } else {
    // Buying counts on from the clamped value: a stored -2 becomes 1, not -1. The default of -1
    // tells a missing key from a stored 0.
    EXPECT_EQ(store->GetInt(item.PrefsKey(), -1), std::max(0, c.stored) + 1);
  }
}

// Two of three is 0.667 and is expected as 0.7, the nearest tenth. An item without products has no
// share to work out and counts as complete. The last argument turns each case's name into part of
// the test's name, so the names have to be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    ShopItem, ShopProgress,
    ::testing::Values(ProgressCase{"NothingBought", "Teeth", 0, 0.0f, false, 0},
                      ProgressCase{"TwoOfThreeShowsPointSeven", "Speed", 2, 0.7f, false, 2},
                      ProgressCase{"AllFiveBought", "Teeth", 5, 1.0f, true, 4},
                      ProgressCase{"StoredAboveTheProducts", "Teeth", 9, 1.0f, true, 4},
                      ProgressCase{"StoredBelowZero", "Teeth", -2, 0.0f, false, 0},
                      ProgressCase{"NoProducts", "Empty", 0, 1.0f, true, -1},
                      ProgressCase{"NoProductsAndAStoredCount", "Empty", 3, 1.0f, true, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Shop, ASeriesBoughtToTheEndIsSoldOut) {
  coins().SetCount(1000);
  UpgradableShopItem& teeth = Item("Teeth");
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(teeth.TryBuy()) << i;
  EXPECT_FALSE(teeth.TryBuy());
  // The five steps cost 150 together, which leaves 850; the refused sixth attempt takes nothing.
  EXPECT_EQ(coins().Count(), 1000 - (10 + 20 + 30 + 40 + 50));
  // BuyFree leaves out the price but not the limit, so the count stays at 5.
  teeth.BuyFree();
  EXPECT_EQ(store->GetInt("shop.Teeth", -1), 5) << "nothing is granted past the last product";
}

// Builds a configuration by hand and needs no engine, hence a plain TEST without the fixture.
TEST(ShopConfigCheck, NamesTheItemsThatCannotSellAndPricesThatFall) {
  ShopConfig config;
  config.Categories.resize(1);
  UpgradableShopItem& falling = config.Categories[0].Upgrades.emplace_back();
  falling.Name = "Falling";
  // The second product costs less than the first, and neither gets a reward, so this one item
  // yields three messages.
  for (int price : {60, 40}) {
    Product& product = falling.Products.emplace_back();
    auto currencyPrice = std::make_unique<CurrencyPrice>();
    currencyPrice->Amount = price;
    product.Price = std::move(currencyPrice);
  }
  // Added only when the first item is finished, since growing the list may move its elements and
  // leave the earlier reference dangling.
  config.Categories[0].Upgrades.emplace_back().Name = "Empty";
  const std::vector<std::string> problems = config.FindProblems();
  // The order of the messages is checked too: product by product within an item, then the next
  // item.
  EXPECT_EQ(problems, (std::vector<std::string>{
                          "Categories[0].Upgrades[0] (Falling): product 0 has no Reward",
                          "Categories[0].Upgrades[0] (Falling): product 1 has no Reward",
                          "Categories[0].Upgrades[0] (Falling): product 1 costs 40, less than product 0 (60)",
                          "Categories[0].Upgrades[1] (Empty): no Products; it shows as sold out"}));
}

// ============================================== Buying ====================================================

struct BuyCase {
  const char* name;
  int coins;
  bool bought;
};

class ShopBuying : public Shop, public ::testing::WithParamInterface<BuyCase> {};

// Tries one purchase at a price of 50 and checks each place where it should show: coins, bought
// count, vehicle level, movement speed, event, sound and statistics. A refused purchase must leave
// all of these as they were.
TEST_P(ShopBuying, WithExactlyThePriceBuysAndOneCoinShortChangesNothing) {
  const BuyCase& c = GetParam();
  PlayerSpeedUpgradeBehavior& speed = MakeSpeedUpgrade();
  RunStages();
  coins().SetCount(c.coins);
  // Recording begins after the set-up and just before the purchase, so the log should hold one
  // event or none.
  RecordBus({"Upgrade_Speed"});
  UpgradableShopItem& item = Item("Speed");

  EXPECT_EQ(ShopHandler::TryBuy(item), c.bought);
  EXPECT_EQ(coins().Count(), c.bought ? c.coins - 50 : c.coins);
  EXPECT_EQ(item.LastProductIndex(), c.bought ? 1 : 0);
  // The level belongs to the vehicle's component and not to the item; it rises because the
  // reward's event reaches that component, which then adds 0.5 to the speed.
  EXPECT_EQ(speed.Level(), c.bought ? 1 : 0);
  EXPECT_FLOAT_EQ(speed._player->movementSpeed, c.bought ? 6.5f : 6.0f);
  EXPECT_EQ(busLog.size(), c.bought ? 1u : 0u);
  EXPECT_EQ(SoundPlayer::playedCount("Upgrade_Successful"), c.bought ? 1 : 0);
  EXPECT_EQ(CollectUpgradeStats().coinsSpent, c.bought ? 50 : 0);
}

// 50 and 49 lie on either side of the limit; 75 shows that the price is taken, leaving 25, and not
// the whole sum.
INSTANTIATE_TEST_SUITE_P(ShopHandler, ShopBuying,
                         ::testing::Values(BuyCase{"ExactlyThePrice", 50, true},
                                           BuyCase{"OneCoinShort", 49, false}, BuyCase{"More", 75, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Kept outside the test so that the source's lambda needs no capture and returns whatever the test
// has last put here.
SalesSoFar soldSoFar;

TEST_F(Shop, TheFirstPurchaseNotesTheLoadsSoldBeforeIt) {
  SetSalesSource([] { return soldSoFar; });
  soldSoFar = {130, 1};  // 3.25 loads of the fixture's 40-cell load box, in one run
  coins().SetCount(100);
  ASSERT_TRUE(ShopHandler::TryBuy(Item("Teeth")));
  // Now 5.75 loads in two runs. The statistics must still show the values of the first purchase,
  // while the purchases and coins add up.
  soldSoFar = {230, 2};
  ASSERT_TRUE(ShopHandler::TryBuy(Item("Teeth")));
  const UpgradeStats stats = CollectUpgradeStats();
  EXPECT_EQ(stats.firstUpgradeAtLoad, 3) << "full loads only";
  EXPECT_EQ(stats.firstUpgradeAtSalesRun, 1);
  EXPECT_EQ(stats.purchases, 2);
  EXPECT_EQ(stats.coinsSpent, 10 + 20);
  // The source is not tied to the fixture, so it is taken out again before other tests collect
  // statistics.
  SetSalesSource(nullptr);
}

// A file store in place of the in-memory one: what a crash would leave is what another reader of the file sees.
class ShopOnDisk : public Shop {
 protected:
  // The members below are initialised before this body runs, so the file is already open when it
  // takes the place of the base fixture's store.
  ShopOnDisk() {
    EXPECT_TRUE(disk) << "cannot open " << file;
    engine.Provide<vl::PreferencesStore>(disk.get());
  }
  // Puts the in-memory store back before the disk store is destroyed, so the base fixture's
  // teardown does not reach a freed object.
  ~ShopOnDisk() override { engine.Provide<vl::PreferencesStore>(store.get()); }
  // Opens the same file a second time, read-only, and so sees what has been committed but not what
  // the writing store still holds back. The caller owns the result, which is null if the file
  // could not be opened.
  std::unique_ptr<vl::PreferencesStore> Reader() const {
    return std::move(vl::PreferencesStore::Open(file, vl::PreferencesStore::OpenMode::ReadOnly).store);
  }

  // The order of these members matters: the path is made from the folder, and the store is opened
  // from the path. Destruction runs backwards, so the store is closed before the folder object
  // goes.
  const vl::test::TempDir folder{"vl_shop_disk"};
  const std::filesystem::path file = folder / "preferences.db";
  std::unique_ptr<vl::PreferencesStore> disk = std::move(vl::PreferencesStore::Open(file).store);
};

TEST_F(ShopOnDisk, APurchaseReachesTheFileInOneCommitOrNotAtAll) {
  ASSERT_TRUE(disk);
  PlayerSpeedUpgradeBehavior& speed = MakeSpeedUpgrade();
  RunStages();
  coins().SetCount(60);
  // Brings the set-up to the file first, so that the reader finds 60 coins and a later difference
  // can only come from the purchase.
  ASSERT_TRUE(disk->Save());

  ASSERT_TRUE(ShopHandler::TryBuy(Item("Speed")));
  {
    // Before the save the file must show none of the purchase's three changes. The block closes
    // this reader before the writing store saves again.
    auto before = Reader();
    EXPECT_EQ(before->GetInt("Currency.Coins", -1), 60);
    EXPECT_FALSE(before->HasKey("upgrades.player.speed"));
    EXPECT_FALSE(before->HasKey("shop.Speed"));
  }
  ASSERT_TRUE(disk->Save());
  {
    auto after = Reader();
    // 60 less the price of 50. Coins, level and bought count have to appear together; one without
    // the others would mean a paid upgrade lost or one gained for nothing.
    EXPECT_EQ(after->GetInt("Currency.Coins", -1), 10);
    EXPECT_EQ(after->GetInt("upgrades.player.speed", -1), 1);
    EXPECT_EQ(after->GetInt("shop.Speed", -1), 1);
  }
  EXPECT_EQ(speed.Level(), 1);
}

// Taken for an advertisement, an upgrade changes no currency; it still reaches the file at the end of its
// frame rather than within the auto-save's second, so a crash right after does not take it back.
TEST_F(ShopOnDisk, AnUpgradeTakenWithoutPayingIsCommittedAtTheEndOfItsFrame) {
  ASSERT_TRUE(disk);
  PlayerSpeedUpgradeBehavior& speed = MakeSpeedUpgrade();
  RunStages();
  // With no coins the upgrade cannot have been paid for, and the count still has to be 0 at the
  // end.
  coins().SetCount(0);
  ASSERT_TRUE(disk->Save());
  disk->Tick(0.5);  // half the auto-save's interval gone, nothing pending

  Item("Speed").BuyFree();
  // The clock now stands at 0.52 seconds, short of the auto-save's full second, so a commit found
  // after this tick cannot be the auto-save's.
  disk->Tick(0.02);  // the frame ends
  auto after = Reader();
  ASSERT_TRUE(after);
  EXPECT_EQ(after->GetInt("shop.Speed", -1), 1);
  EXPECT_EQ(after->GetInt("upgrades.player.speed", -1), 1) << "the reward with it";
  EXPECT_EQ(after->GetInt("Currency.Coins", -1), 0);
  EXPECT_EQ(speed.Level(), 1);
}

// ============================================== Screen ====================================================

TEST_F(Shop, TheScreenBuildsOneEntryPerItemAndRefreshesOncePerOpening) {
  // Enough for the first product of the teeth at 10, but not for the second at 20.
  coins().SetCount(15);
  Screen s = MakeScreen();
  ASSERT_EQ(s.category->_displays.size(), 3u);
  UpgradeableShopItemDisplay* teeth = s.category->DisplayOf(Item("Teeth"));
  ASSERT_NE(teeth, nullptr);
  EXPECT_EQ(teeth->gameObject().name(), "Teeth");
  EXPECT_EQ(teeth->_graphics.price->text, "10");
  EXPECT_FALSE(s.view->IsActive());

  // The screen is opened by an event, and the second one finds it already active.
  EventManager::Invoke("OpenShop");
  EventManager::Invoke("OpenShop");
  EXPECT_TRUE(s.view->IsActive());
  EXPECT_EQ(s.view->showCount(), 1) << "opening twice without closing refreshes once";

  // Bought through the entry's button: price, progress and the next product follow.
  ASSERT_TRUE(teeth->gameObject().GetComponent<PlayerUpgradesManager>()->_button->Click());
  // 15 less 10. The entry moves on to the next price even though 5 coins do not pay it, and one of
  // five products fills a fifth of the bar.
  EXPECT_EQ(coins().Count(), 5);
  EXPECT_EQ(teeth->_graphics.price->text, "20");
  EXPECT_FLOAT_EQ(teeth->_progressVisualizer->fillAmount, 0.2f);

  UpgradeableShopItemDisplay* empty = s.category->DisplayOf(Item("Empty"));
  EXPECT_TRUE(empty->_locker->activeSelf()) << "an item without products shows as sold out";

  EventManager::Invoke("CloseShop");
  EXPECT_FALSE(s.view->IsActive());
  // Builds the category a second time; if the old entries were kept there would be six. The entry
  // pointers taken above are not used after this.
  RunStages();  // the next level build
  EXPECT_EQ(s.category->_displays.size(), 3u) << "rebuilt, not added to";
}

struct PowerCase {
  float force;
  const char* shown;
};

class ShopPower : public Shop, public ::testing::WithParamInterface<PowerCase> {};

TEST_P(ShopPower, ShowsTheDigForceRoundedHalfToEven) {
  PlayerController& vehicle = MakeVehicle();
  Screen s = MakeScreen();
  s.view->Show();
  vehicle.digForce = GetParam().force;
  // The force is changed after the screen was shown, so the text has to follow on a step and not
  // only on opening.
  Step();
  EXPECT_EQ(s.power->text, GetParam().shown);
}

// A half goes to the even neighbour, 12.5 down and 13.5 up, where rounding halves up would give 13
// for the first. The cases have no names of their own, so the tests are named by index.
INSTANTIATE_TEST_SUITE_P(ShopView, ShopPower,
                         ::testing::Values(PowerCase{12.5f, "Your power: 12"},
                                           PowerCase{13.5f, "Your power: 14"},
                                           PowerCase{13.49f, "Your power: 13"},
                                           PowerCase{0.4f, "Your power: 0"}),
                         [](const auto& info) { return "Force" + std::to_string(info.index); });

// ============================================== Advertisement =============================================

struct AdCase {
  const char* name;
  bool watched;
};

class ShopAdPurchase : public Shop, public ::testing::WithParamInterface<AdCase> {};

// Follows one entry from too few coins, through an offer that is watched or fails, to a purchase
// with coins.
TEST_P(ShopAdPurchase, ShortOfCoinsTheOfferBesideTheGreyBuyButtonGrantsTheStepForAnAd) {
  RecordingPublisherServices ads;
  // The service lives on this test's stack, so the earlier instance is remembered here and put
  // back at the end.
  PublisherServices* previous = PublisherServices::Instance();
  PublisherServices::SetInstance(&ads);
  coins().SetCount(30);
  Screen s = MakeScreen();
  s.view->Show();
  UpgradeableShopItemDisplay* speed = s.category->DisplayOf(Item("Speed"));
  auto* button = speed->gameObject().GetComponent<PlayerUpgradesManager>();
  // A step lets the entry bring its buttons in line with the coin count; the same is done after
  // the coins change below.
  Step();
  EXPECT_TRUE(button->buyForAdsTransform->activeSelf()) << "30 coins do not pay 50";
  EXPECT_EQ(button->_button->normalColor, button->unaffordableColor) << "the button looks unaffordable";

  EXPECT_FALSE(button->_button->Click()) << "the price cannot be paid: the buy button takes no press";
  // Invoking the event goes round the button's own refusal, so the handler behind it has to turn
  // the purchase down as well.
  button->_button->onClick.Invoke();
  EXPECT_TRUE(ads.rewarded.empty()) << "buy never shows an advertisement: the offer is its own button";
  EXPECT_EQ(Item("Speed").LastProductIndex(), 0);
  ASSERT_TRUE(button->_adButton->Click());
  // The first offer has not been answered yet, so this press must not add another.
  button->_adButton->Click();
  ASSERT_EQ(ads.rewarded.size(), 1u) << "one offer at a time";
  EXPECT_EQ(Item("Speed").LastProductIndex(), 0) << "nothing before the advertisement answers";
  ads.AnswerAll(GetParam().watched);

  EXPECT_EQ(coins().Count(), 30) << "an advertisement never costs coins";
  EXPECT_EQ(Item("Speed").LastProductIndex(), GetParam().watched ? 1 : 0);
  // Far more than any price here, so the entry has to change from the offer back to buying.
  coins().SetCount(10000);
  Step();
  EXPECT_FALSE(button->buyForAdsTransform->activeSelf()) << "the coins pay: no offer";
  EXPECT_NE(button->_button->normalColor, button->unaffordableColor) << "the buy colour is back";
  // The offer is hidden by now; calling its handler directly shows that it checks the coins
  // itself.
  button->_adButton->onClick.Invoke();
  EXPECT_TRUE(ads.rewarded.empty()) << "no advertisement for what the coins pay";
  ASSERT_TRUE(button->_button->Click());
  // With a watched advertisement this is the second step, otherwise the first.
  EXPECT_EQ(Item("Speed").LastProductIndex(), GetParam().watched ? 2 : 1) << "the coins buy the step";
  PublisherServices::SetInstance(previous);
}

INSTANTIATE_TEST_SUITE_P(PlayerUpgradesManager, ShopAdPurchase,
                         ::testing::Values(AdCase{"Watched", true}, AdCase{"Failed", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game::testing
