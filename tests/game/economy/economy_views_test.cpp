/*
 * Checks that the counter, price and reward views show what the currencies hold. A currency change
 * calls the presenters at once; they pass the count to a CounterView, which moves its number over
 * the following frames, or to a text or fill that changes straight away. A count lasts 0.6 s, or
 * 30 frames of 0.02 s, so the tests step 40 frames when they want it finished. Objects are built
 * inactive, wired up and then activated, because the components read their fields on waking. The
 * price and reward views are instantiated from the shipped templates and looked up by child name.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "economy_fixture.h"
#include "engine/assets/asset_database.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/template_cache.h"
#include "engine/core/alloc_counter.h"
#include "engine/core/game_object.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/economy/currency.h"
#include "game/economy/currency_reward.h"
#include "game/economy/price.h"
#include "game/economy/rewards.h"
#include "game/economy/ui/counter_view.h"
#include "game/economy/ui/currency_presenters.h"
#include "game/economy/ui/price_views.h"

namespace game::testing {
namespace {

const glm::vec4 kWhite{1, 1, 1, 1};
const glm::vec4 kRed{1, 0, 0, 1};
const glm::vec4 kCoinGold{0xF5 / 255.0f, 0xC5 / 255.0f, 0x42 / 255.0f, 1.0f};  // the fixture's Coins icon

class EconomyViews : public EconomyTest {
 protected:
  // An inactive object: fields set before it is activated are in place for Awake.
  vl::GameObject& Object(const char* name) {
    vl::GameObject& object = scene().CreateGameObject(name);
    object.SetActive(false);
    return object;
  }
  // Expects an object that is still inactive, so that _text is in place before the counter wakes.
  // The caller activates the object once its other fields are set.
  CounterView& Counter(vl::GameObject& object) {
    auto& counter = object.AddComponent<CounterView>();
    counter._text = &object.AddComponent<vl::UiText>();
    return counter;
  }
  static const std::string& TextOf(const CounterView& counter) { return counter._text->text; }

  // The shipped UI template, built over the fixture's currencies.
  vl::GameObject* Shipped(const char* path) {
    // Reads the template from a database of its own, so the global one keeps pointing at the
    // fixture data and the currencies and icon colours stay those of the fixture.
    vl::TemplateCache cache(shippedData_);
    std::string error;
    vl::GameObject* made = vl::TryInstantiate(*cache.Load(path), scene(), {}, error);
    // This check does not stop the test, and null is returned after a failed build, so callers
    // assert on the result or on the parts they found in it.
    EXPECT_NE(made, nullptr) << error;
    return made;
  }

 private:
  vl::AssetDatabase shippedData_{vl::AssetDatabase::DefaultRoot()};
};

// ---- CounterView ----

TEST_F(EconomyViews, ACounterCountsToItsTargetInItsDurationSlowingAtTheEnd) {
  // SetValue shows its number at once, while AnimateTo needs frames. Index 14 is the value after
  // 15 frames, exactly half the time, and an even pace would show 50 there; more than 50 proves
  // that the count starts fast. Index 24 is 0.5 s in, where it must not have arrived yet. The
  // sorted check rules out a number that overshoots and comes back.
  vl::GameObject& object = Object("Counter");
  CounterView& counter = Counter(object);
  counter._format = "{0} coins";
  object.SetActive(true);
  counter.SetValue(0);
  EXPECT_EQ(TextOf(counter), "0 coins");
  counter.AnimateTo(100);  // 0.6 s: 30 frames
  std::vector<int> shown;
  for (int i = 0; i < 30; ++i) {
    Step();
    shown.push_back(counter.Shown());
  }
  EXPECT_EQ(shown.back(), 100);
  EXPECT_EQ(TextOf(counter), "100 coins");
  EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
  EXPECT_GT(shown[14], 50) << "half the time shows more than half the way";
  EXPECT_LT(shown[24], 100) << "still counting near the end";
  // Frames after the end must not move the number any further.
  Step(5);
  EXPECT_EQ(counter.Shown(), 100);
}

TEST_F(EconomyViews, ANewTargetWhileCountingCountsOnFromTheNumberShown) {
  vl::GameObject& object = Object("Counter");
  CounterView& counter = Counter(object);
  object.SetActive(true);
  counter.SetValue(0);
  counter.AnimateTo(1000);
  // Ten frames are 0.2 s, a third of the count, so the number is somewhere between both ends when
  // the target changes.
  Step(10);
  const int midway = counter.Shown();
  ASSERT_GT(midway, 0);
  ASSERT_LT(midway, 1000);
  counter.AnimateTo(0);
  Step();
  // Equality is allowed because one frame may move the count by less than a whole number.
  EXPECT_LE(counter.Shown(), midway) << "no jump back to the old start";
  Step(30);
  EXPECT_EQ(TextOf(counter), "0");
}

TEST_F(EconomyViews, CountingAllocatesNothingOnceWarm) {
  if (!vl::AllocationCountingAvailable()) GTEST_SKIP() << "built without allocation counting";
  vl::GameObject& object = Object("Counter");
  CounterView& counter = Counter(object);
  object.SetActive(true);
  // The first count runs to its end before measuring, so whatever is set up once is there already.
  // Both targets have six digits, so the second text needs no more room than the first.
  counter.AnimateTo(123456);
  Step(40);
  const uint64_t before = vl::AllocationCount();
  counter.AnimateTo(654321);
  Step(40);
  EXPECT_EQ(vl::AllocationCount() - before, 0u);
  EXPECT_EQ(TextOf(counter), "654321");
}

// ---- Currency presenters ----

TEST_F(EconomyViews, TheHudCounterFollowsTheCoinsAnimated) {
  coins().SetCount(40);
  vl::GameObject& object = Object("Coins");
  CounterView& counter = Counter(object);
  auto& presenter = object.AddComponent<hud::CurrencyCounterPresenter>();
  presenter.ObservableCurrency = &coins();
  presenter._counter = &counter;
  object.SetActive(true);
  Step(40);
  EXPECT_EQ(TextOf(counter), "40") << "counts up to the coins when first shown";
  // One frame later the number must lie strictly between 40 and 100. A presenter that jumps to the
  // balance would fail the upper bound, and one that missed the change would fail the lower.
  coins().Add(60);
  Step();
  EXPECT_GT(counter.Shown(), 40);
  EXPECT_LT(counter.Shown(), 100);
  Step(40);
  EXPECT_EQ(TextOf(counter), "100");
  // The currency outlives the object, so a subscription left behind would call into a destroyed
  // presenter at the next change.
  scene().Destroy(object);
  Step();
  EXPECT_FALSE(coins().HasCountChangedListeners()) << "a destroyed presenter unsubscribes";
}

TEST_F(EconomyViews, TheShopPresenterStartsAtOnceWithTheIconAndAnnouncesUpdates) {
  coins().SetCount(500);
  vl::GameObject& object = Object("ShopCoins");
  CounterView& counter = Counter(object);
  auto& icon = object.AddComponent<vl::UiImage>();
  auto& presenter = object.AddComponent<shop::SimpleCurrencyPresenter>();
  presenter.ObservableCurrency = &coins();
  presenter._counter = &counter;
  presenter._icon = &icon;
  int updates = 0;
  presenter._callbacks.onUpdated.AddListener([&updates] { ++updates; });
  object.SetActive(true);
  Step();
  // One frame is enough here, whereas an animated start would still be on its way to 500.
  EXPECT_EQ(TextOf(counter), "500") << "no count-up on the shop screen";
  EXPECT_EQ(icon.color, kCoinGold);
  coins().Add(-120);
  // No frame has passed since Add, so the callback runs inside the currency change itself. The
  // total of 1 also shows that filling in the 500 on opening did not count as an update.
  EXPECT_EQ(updates, 1);
  Step(40);
  EXPECT_EQ(TextOf(counter), "380");
}

// The HUD's counter and the shop panel's show one balance: through sales and purchases, and a panel closed
// in the middle of a count and opened after more changes, each ends its count on the balance.
TEST_F(EconomyViews, EveryCoinCounterEndsItsCountOnTheBalance) {
  coins().SetCount(100);
  vl::GameObject& hudObject = Object("HudCoins");
  CounterView& hud = Counter(hudObject);
  auto& hudPresenter = hudObject.AddComponent<hud::CurrencyCounterPresenter>();
  hudPresenter.ObservableCurrency = &coins();
  hudPresenter._counter = &hud;
  vl::GameObject& shopObject = Object("ShopCoins");
  CounterView& shop = Counter(shopObject);
  auto& shopPresenter = shopObject.AddComponent<shop::SimpleCurrencyPresenter>();
  shopPresenter.ObservableCurrency = &coins();
  shopPresenter._counter = &shop;
  hudObject.SetActive(true);
  shopObject.SetActive(true);
  Step(40);

  // The balance runs 100, 160, 10, 5, 405, 405, 285, 195. The third change closes the panel after
  // 3 of its 30 frames, and the fourth happens while it is closed, so on opening again it must
  // reach 405 and not stay at a half-finished number or at 5.
  struct Change {
    const char* what;
    int coins;        // added (a sale) or taken (a purchase)
    bool shopOpen;    // the panel's state after the change
    int stepsBefore;  // frames counted before the panel's state is set
  } const changes[] = {
      {"a sale", 60, true, 0},
      {"a purchase", -150, true, 0},
      {"a purchase, the panel closed mid-count", -5, false, 3},
      {"a sale while the panel is closed", 400, false, 3},
      {"the panel opened again", 0, true, 0},
      {"two purchases in a row", -120, true, 2},
      {"and the second", -90, true, 0},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    if (c.coins != 0) coins().Add(c.coins);
    Step(c.stepsBefore);
    shopObject.SetActive(c.shopOpen);
    Step(40);  // every count is over (0.6 s)
    EXPECT_EQ(hud.Shown(), coins().Count());
    EXPECT_EQ(TextOf(hud), std::to_string(coins().Count()));
    // A closed panel may show an old number. It is held to the balance again once it is open,
    // while the HUD counter is checked after every change.
    if (c.shopOpen) {
      EXPECT_EQ(shop.Shown(), coins().Count());
      EXPECT_EQ(TextOf(shop), std::to_string(coins().Count()));
    }
  }
}

// A shop or popup counter wakes when its panel first opens, in the middle of play: listening must not
// allocate, and a destroyed counter must leave the currency, whichever kind it is.
TEST_F(EconomyViews, ACounterWokenInPlayListensWithoutAllocatingAndLeavesWhenDestroyed) {
  if (!vl::AllocationCountingAvailable()) GTEST_SKIP() << "built without allocation counting";
  coins().SetCount(70);
  vl::GameObject& hudObject = Object("HudCoins");
  CounterView& hudCounter = Counter(hudObject);
  auto& hudPresenter = hudObject.AddComponent<hud::CurrencyCounterPresenter>();
  hudPresenter.ObservableCurrency = &coins();
  hudPresenter._counter = &hudCounter;
  vl::GameObject& shopObject = Object("ShopCoins");
  CounterView& shopCounter = Counter(shopObject);
  auto& shopPresenter = shopObject.AddComponent<shop::SimpleCurrencyPresenter>();
  shopPresenter.ObservableCurrency = &coins();
  shopPresenter._counter = &shopCounter;
  // Adding components and a few frames of the scene happen before the measurement, which leaves
  // just the two activations inside it.
  Step(3);

  // Subscribing to the currency and starting the first count both fall between these two readings,
  // since activation wakes the components.
  const uint64_t before = vl::AllocationCount();
  hudObject.SetActive(true);
  shopObject.SetActive(true);
  EXPECT_EQ(vl::AllocationCount() - before, 0u);

  Step(40);
  coins().Add(30);
  Step(40);
  EXPECT_EQ(TextOf(hudCounter), "100");
  EXPECT_EQ(TextOf(shopCounter), "100");
  // The counters are destroyed one at a time to show that a presenter removes its own subscription
  // and leaves the other one's alone.
  scene().Destroy(shopObject);
  Step();
  EXPECT_TRUE(coins().HasCountChangedListeners()) << "the other counter still listens";
  scene().Destroy(hudObject);
  Step();
  EXPECT_FALSE(coins().HasCountChangedListeners());
}

// Progress is the count divided by StartCount, not by the cap: 80 of 80 fills the bar, where 80 of
// 100 would give 0.8, and 20 of 80 gives 0.25. The second pair of checks runs without a frame in
// between, so both presenters must update during SetCount.
TEST_F(EconomyViews, ProgressPresentersShowTheCountAgainstStartCount) {
  vl::GameObject& bar = Object("Bar");
  auto& fill = bar.AddComponent<vl::UiImage>();
  auto& view = bar.AddComponent<FloatView>();
  view._fill = &fill;
  vl::GameObject& object = Object("Fuel");
  auto& hudProgress = object.AddComponent<hud::CurrencyProgressPresenter>();
  hudProgress.ObservableCurrency = &fuel();  // start 80, cap 100
  hudProgress._progressVisualizer = &view;
  auto& label = object.AddComponent<vl::UiText>();
  auto& shopProgress = object.AddComponent<shop::CurrencyProgressPresenter>();
  shopProgress.ObservableCurrency = &fuel();
  shopProgress._text = &label;
  bar.SetActive(true);
  object.SetActive(true);
  Step();
  EXPECT_FLOAT_EQ(fill.fillAmount, 1.0f);
  EXPECT_EQ(label.text, "80");
  fuel().SetCount(20);
  EXPECT_FLOAT_EQ(fill.fillAmount, 0.25f);
  EXPECT_EQ(label.text, "20");
  // Hide switches off the view's object and not the presenter's. They are separate objects here,
  // so the presenter stays active and can bring the bar back when the game starts.
  hudProgress.Hide();
  EXPECT_FALSE(bar.activeSelf());
  hudProgress.OnGameStarted();
  EXPECT_TRUE(bar.activeSelf());

  coins().SetCount(30);  // StartCount 0: nothing to measure against
  // Dividing 30 by a StartCount of 0 would give infinity, so the function has to answer 0 for such
  // a currency.
  EXPECT_EQ(CurrencyProgress(coins()), 0.0f);
}

// ---- Price and reward views ----

class PriceViews : public EconomyViews {
 protected:
  // The paths are child names inside the template, so renaming a child there has to be matched
  // here. The pointers refer to objects of the scene and are not owned by the test.
  PriceViews() {
    view = Shipped("Templates/Ui/PriceView.json");
    presentor = view->GetComponent<PricePresentor>();
    currencyLook = view->transform().Find("Currency")->gameObject().GetComponent<CurrencyPriceVisualizer>();
    freeLook = view->transform().Find("Free")->gameObject().GetComponent<FreePriceVisualizer>();
    amount = view->transform().Find("Currency/Amount")->gameObject().GetComponent<vl::UiText>();
    icon = view->transform().Find("Currency/Icon")->gameObject().GetComponent<vl::UiImage>();
  }
  vl::GameObject* view = nullptr;
  PricePresentor* presentor = nullptr;
  CurrencyPriceVisualizer* currencyLook = nullptr;
  FreePriceVisualizer* freeLook = nullptr;
  vl::UiText* amount = nullptr;
  vl::UiImage* icon = nullptr;
};

// A price counts as payable when the balance equals it: 40 of 50 is red, 50 of 50 is white.
// UpdateView is called again after the balance changes, because the test does not rely on the view
// following the currency by itself.
TEST_F(PriceViews, ACurrencyPriceShowsItsAmountInTheColourOfWhetherItCanBePaid) {
  ASSERT_NE(presentor, nullptr);
  ASSERT_NE(amount, nullptr);
  auto keysPrice =
      Read<std::unique_ptr<IPrice>>(R"({"type": "CurrencyPrice", "Currency": "Keys", "Count": 3})");
  auto coinsPrice =
      Read<std::unique_ptr<IPrice>>(R"({"type": "CurrencyPrice", "Currency": "Coins", "Count": 50})");
  coins().SetCount(40);
  presentor->UpdateView(coinsPrice.get());
  EXPECT_EQ(amount->text, "x50");
  EXPECT_EQ(amount->color, kRed) << "40 coins of 50";
  EXPECT_EQ(icon->color, kCoinGold);
  EXPECT_TRUE(currencyLook->gameObject().activeSelf());
  EXPECT_FALSE(freeLook->gameObject().activeSelf());
  coins().SetCount(50);
  presentor->UpdateView(coinsPrice.get());
  EXPECT_EQ(amount->color, kWhite);
  // The same view now gets a price in another currency, so both the amount and the icon of the
  // coins price must be replaced.
  presentor->UpdateView(keysPrice.get(), true);
  EXPECT_EQ(amount->text, "x3");
  EXPECT_EQ(icon->color, keys().ShopIcon.color);
}

TEST_F(PriceViews, EachPriceKindShowsTheLooksThatFitIt) {
  ASSERT_NE(presentor, nullptr);
  struct Case {
    const char* price;  // null: none
    bool currencyShown, freeShown;
  };
  const Case cases[] = {{R"({"type": "CurrencyPrice", "Currency": "Coins", "Count": 5})", true, false},
                        {R"({"type": "Free"})", false, true},
                        {nullptr, false, true},
                        {R"({"type": "GameProgressionPrice"})", false, false},
                        {R"({"type": "MultiplePrice", "_prices": []})", false, false}};
  // One view goes through all the cases in order, so a look switched on by an earlier price has to
  // be switched off again by a later one. A missing price is shown like a free one, while an empty
  // MultiplePrice hides both looks.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.price ? c.price : "no price");
    auto price = c.price ? Read<std::unique_ptr<IPrice>>(c.price) : nullptr;
    presentor->UpdateView(price.get());
    EXPECT_EQ(currencyLook->gameObject().activeSelf(), c.currencyShown);
    EXPECT_EQ(freeLook->gameObject().activeSelf(), c.freeShown);
  }
}

TEST_F(EconomyViews, ARewardViewShowsCurrencyRewardsOnly) {
  vl::GameObject* view = Shipped("Templates/Ui/RewardView.json");
  ASSERT_NE(view, nullptr);
  auto* presentor = view->GetComponent<RewardPresentor>();
  auto* amount = view->transform().Find("Amount")->gameObject().GetComponent<vl::UiText>();
  auto* icon = view->transform().Find("Icon")->gameObject().GetComponent<vl::UiImage>();
  CurrencyReward keysReward(&keys(), 25);
  presentor->UpdateView(&keysReward);
  EXPECT_EQ(amount->text, "x25");
  EXPECT_EQ(icon->color, keys().ShopIcon.color);
  // The currency reward comes first so that there is something to leave behind. A view reused for
  // another kind of reward, or for none, keeps showing the last currency reward until its owner
  // hides it or updates it.
  UnlockSkin skin;
  presentor->UpdateView(&skin);
  presentor->UpdateView(nullptr);
  EXPECT_EQ(amount->text, "x25") << "other kinds leave the view as it was";
}

// Nothing is wired up here: the currency, presenter and text all come from the template. The coins
// are set after it is built, so the number has to arrive through its own subscription or its first
// count.
TEST_F(EconomyViews, TheShippedHudCounterCountsTheCoins) {
  vl::GameObject* counter = Shipped("Templates/Ui/CoinsCounter.json");
  ASSERT_NE(counter, nullptr);
  auto* text = counter->transform().Find("Count")->gameObject().GetComponent<vl::UiText>();
  coins().SetCount(75);
  Step(40);
  EXPECT_EQ(text->text, "75");
}

}  // namespace
}  // namespace game::testing
