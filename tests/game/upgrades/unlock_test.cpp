// The unlock chain: items open strictly in order as wins and stars are counted, a counter at its
// requirement opens the item at the next check, an unpayable item stays shut while its counter grows, and
// the scene objects follow their item once and for good.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/game_object.h"
#include "game/economy/currency.h"
#include "game/economy/price.h"
#include "game/economy/rewards.h"
#include "game/ground/event_senders.h"
#include "game/services/single_time_event.h"
#include "game/toolkit/prefs.h"
#include "game/upgrades/persistent_unlock.h"
#include "game/upgrades/unlock_handler.h"
#include "upgrades_fixture.h"

namespace game::testing {
namespace {

// Drives the unlock chain and counts, with this sender, how often a scene object reports being
// locked or unlocked. ProceedUnlocks raises the counter of the first locked item, and
// TryUpdateUnlocks opens that item if its counter and price allow it. UnlockHandler is one shared
// object, so the fixture lends it a list of its own and takes it back at the end. A
// PersistentUnlock in the scene follows its item by name and passes the state on to its senders.
class CountingSender : public vl::Component, public IEventSender {
 public:
  int sent = 0;
  void Send() override { ++sent; }
};

class Unlocks : public UpgradesFixture {
 protected:
  // The handler is given the list itself and not its contents, so items that a test adds later are
  // found. The destructor withdraws it before the list is destroyed.
  Unlocks() { UnlockHandler::Instance().UseItems(&items); }
  ~Unlocks() override { UnlockHandler::Instance().UseItems(nullptr); }

  // An item that opens the object `id` when its counter reaches `required`; priced in coins when `price`.
  template <class Condition>
  UnlockableItem& Add(const std::string& name, int required, int price = 0) {
    UnlockableItem& item = items.emplace_back();
    item.Name = name;
    auto condition = std::make_unique<Condition>();
    condition->RequiredCount = required;
    item.Condition = std::move(condition);
    auto reward = std::make_unique<UnlockableGO>();
    reward->_id = "unlock." + name;
    item.Product.Reward = std::move(reward);
    if (price > 0) {
      auto coinsPrice = std::make_unique<CurrencyPrice>();
      // The price looks at the same coins that the tests set, so SetCount decides whether the item
      // can be paid.
      coinsPrice->Currency = &coins();
      coinsPrice->Amount = price;
      item.Product.Price = std::move(coinsPrice);
    } else {
      // An item without a price gets a Free object, so that its price is never null.
      item.Product.Price = std::make_unique<Free>();
    }
    // The reference holds only until a later Add makes the list grow and move, which is why the
    // tests go through items[i].
    return item;
  }
  std::vector<UnlockableItem> items;
};

TEST_F(Unlocks, ItemsOpenInOrderOnceTheirCounterReachesTheRequirement) {
  Add<WinsCountCondition>("Beacon", 2);
  Add<StarsCountCondition>("Windmill", 1);
  UnlockHandler& handler = UnlockHandler::Instance();
  EXPECT_FALSE(handler.TryUpdateUnlocks()) << "nothing counted yet";

  // The call does not say what was counted: the same one stands for a win or a star, and the first
  // locked item's condition takes it.
  handler.ProceedUnlocks();  // a win
  EXPECT_TRUE(items[0].IsLocked());
  EXPECT_DOUBLE_EQ(items[0].Condition->Counter(), 1.0);
  EXPECT_DOUBLE_EQ(items[1].Condition->Counter(), 0.0) << "only the first locked item is worked on";
  handler.ProceedUnlocks();  // a star: the counter reaches 2, as the panel's 2/2 says
  EXPECT_TRUE(items[0].IsLocked()) << "opened at the next check, not by the count itself";
  EXPECT_TRUE(handler.TryUpdateUnlocks());
  EXPECT_FALSE(items[0].IsLocked());
  EXPECT_DOUBLE_EQ(items[0].Condition->Counter(), 0.0) << "the counter starts again for the next item";
  EXPECT_EQ(handler.GetNextLocked(), &items[1]);
  EXPECT_EQ(handler.OpenedCount(), 1);

  // The second item requires a single count, so one call and one check finish the chain.
  handler.ProceedUnlocks();
  EXPECT_TRUE(handler.TryUpdateUnlocks());
  EXPECT_EQ(handler.GetNextLocked(), nullptr);
  EXPECT_FALSE(handler.TryUpdateUnlocks()) << "nothing left: nothing to do";
  // With no locked item left, counting must do nothing, and the counter of the opened item stays
  // at 0.
  handler.ProceedUnlocks();
  EXPECT_DOUBLE_EQ(items[1].Condition->Counter(), 0.0);
}

TEST_F(Unlocks, AStoredCounterAboveTheRequirementOpensAtTheNextCheck) {
  Add<WinsCountCondition>("Beacon", 5);
  // The counter is kept as text under a key of its own. 7 against a requirement of 5 shows that
  // the test is "at least" and not "equal".
  Prefs().SetString("WinsCount", "7");
  EXPECT_TRUE(UnlockHandler::Instance().TryUpdateUnlocks());
  EXPECT_FALSE(items[0].IsLocked());
}

TEST_F(Unlocks, AnItemThatCannotBePaidStaysShutAndItsCounterKeepsGrowing) {
  Add<WinsCountCondition>("Statue", 1, 500);
  coins().SetCount(100);
  UnlockHandler& handler = UnlockHandler::Instance();
  // Three counts against a requirement of 1, so only the price of 500 keeps the item shut. As it
  // does not open, its counter is not set back to 0.
  for (int win = 0; win < 3; ++win) handler.ProceedUnlocks();
  EXPECT_FALSE(handler.TryUpdateUnlocks()) << "an unlock that did nothing is not reported as done";
  EXPECT_TRUE(items[0].IsLocked());
  EXPECT_DOUBLE_EQ(items[0].Condition->Counter(), 3.0);
  coins().SetCount(600);
  EXPECT_TRUE(handler.TryUpdateUnlocks());
  EXPECT_EQ(coins().Count(), 600) << "the price is tested, not paid";
}

TEST_F(Unlocks, ASceneObjectFollowsItsItemOnceAndAgainWhenBuiltAfterItOpened) {
  Add<WinsCountCondition>("Beacon", 1);
  // Builds a scene object tied to the item and hands its two senders back through the reference
  // parameters, so that each spot's calls can be counted apart.
  const auto makeSpot = [this](CountingSender*& locked, CountingSender*& unlocked) -> PersistentUnlock& {
    scene().BeginConstruction();
    vl::GameObject& spot = scene().CreateGameObject("Beacon");
    locked = &spot.AddComponent<CountingSender>();
    unlocked = &spot.AddComponent<CountingSender>();
    auto& unlock = spot.AddComponent<PersistentUnlock>();
    unlock._item = "Beacon";
    // The senders have to be registered before EndConstruction, because the first report has
    // already been made when the caller reads the counts.
    unlock.callbacks._onLocked.push_back(locked);
    unlock.callbacks._onUnlocked.push_back(unlocked);
    scene().EndConstruction();
    return unlock;
  };
  CountingSender* locked = nullptr;
  CountingSender* unlocked = nullptr;
  PersistentUnlock& spot = makeSpot(locked, unlocked);
  EXPECT_EQ(locked->sent, 1) << "made locked";
  EXPECT_TRUE(spot.IsLocked());

  UnlockHandler::Instance().ProceedUnlocks();
  // Counting alone does not open the item; this check does, and the spot then reports, stores its
  // own status and marks the event.
  UnlockHandler::Instance().TryUpdateUnlocks();
  EXPECT_EQ(unlocked->sent, 1);
  EXPECT_FALSE(spot.IsLocked());
  EXPECT_EQ(Prefs().GetString("Beacon.lockStatus"), "False");
  EXPECT_TRUE(SingleTimeGameAnalyticsEvent::IsMarked("Upgrades:Beacon:Unlock"));

  // Removes only the spot's stored status, while the item stays open in the handler. The next spot
  // therefore has to learn its state from the item.
  Prefs().DeleteKey("Beacon.lockStatus");  // as if its level had not been loaded when the item opened
  CountingSender* lockedAgain = nullptr;
  CountingSender* unlockedAgain = nullptr;
  makeSpot(lockedAgain, unlockedAgain);
  // The new spot goes straight to open and does not report itself locked first.
  EXPECT_EQ(lockedAgain->sent, 0);
  EXPECT_EQ(unlockedAgain->sent, 1) << "a spot built after its item opened is open at once";
}

}  // namespace
}  // namespace game::testing
