// Collections and the museum: which item a piece fills, the collections button's fill, completing and
// claiming a tab (once, per tab, also after a reload and from an older build's shared flag), the tabs'
// bounds and the museum view's hand-back of the controls.
#include <functional>
#include <vector>

#include "engine/assets/config_store.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/meta/collection_data.h"
#include "game/meta/collection_item.h"
#include "game/meta/collection_item_piece.h"
#include "game/meta/collection_museum.h"
#include "game/meta/collection_tabs.h"
#include "game/meta/museum_camera.h"
#include "meta_fixture.h"

namespace game::testing {
namespace {

// Two collections of two items: "a" (items a1: 3 pieces, a2: 2 pieces) and "b" (b1: 2, b2: 2), every item
// starting at 1 piece; rewards 100 and 250 coins.
class CollectionsTest : public MetaFixture {
 protected:
  // Fills the shared config before any museum is built. Which items belong to which collection is
  // not said here; the tabs given to BuildMuseum decide it.
  CollectionsTest() {
    auto& config = vl::ConfigStore::Global().Load<CollectionsConfig>();
    config.Collections = {{"a", "A", {}, 100}, {"b", "B", {}, 250}};
    auto item = [](const char* id, int pieces) {
      CollectionItemData d;
      d.item_id = id;
      d.itemName = id;
      d.piecesCount = pieces;
      d.initPiecesCount = 1;
      return d;
    };
    config.Items = {item("a1", 3), item("a2", 2), item("b1", 2), item("b2", 2)};
  }

  // A museum with the tabs given (collection id, item ids); podiums in that order.
  CollectionMuseum& BuildMuseum(const std::vector<std::pair<const char*, std::vector<const char*>>>& tabs) {
    // Everything is linked before construction ends, so components wake with their references set.
    // Calling this again over the same store stands for a reload: new objects, old preferences.
    scene().BeginConstruction();
    vl::GameObject& root = Make("Museum");
    vl::GameObject& holder = Make("Tabs", &root);
    auto& manager = root.AddComponent<CollectionTabsManager>();
    manager.tabsHolderTrans = &holder;
    // Made first, as on the shipped museum: it wakes before its items and hides every tab but the first.
    auto& museum = root.AddComponent<CollectionMuseum>();
    museum.tabsManager = &manager;
    for (const auto& [collection, items] : tabs) {
      vl::GameObject& tabObject = Make(collection, &holder);
      tabObject.AddComponent<CollectionTab>().collectionData = collection;
      for (const char* id : items) {
        vl::GameObject& podiumObject = Make(id, &tabObject);
        auto& podium = podiumObject.AddComponent<CollectionPodium>();
        auto& item = Make("Item", &podiumObject).AddComponent<CollectionItem>();
        item.collectionItemData = id;
        item.isOnPodium = true;
        podium.collectionItem = &item;
      }
    }
    // The newest museum becomes the handler's current one, and a museum built earlier is no longer
    // referred to from there.
    handler->collectionMuseum = &museum;
    scene().EndConstruction();
    Step();
    return museum;
  }
  CollectionMuseum& StandardMuseum() { return BuildMuseum({{"a", {"a1", "a2"}}, {"b", {"b1", "b2"}}}); }

  // The counts in podium order, those of hidden tabs included.
  static std::vector<int> Counts(const CollectionMuseum& museum) {
    std::vector<int> counts;
    for (const auto& podium : museum.collectionPodiums) counts.push_back(podium->GetCollectionItem()->GetCurrentPiecesCount());
    return counts;
  }
  // A piece lying by the vehicle, picked at once.
  void PickPiece() {
    scene().BeginConstruction();
    auto& piece = Make("Piece").AddComponent<CollectionItemPiece>();
    // Without the zero delay a piece made this instant could not be picked yet.
    piece.pickAvailableDelay = 0;
    scene().EndConstruction();
    piece.PickByPlayer();
  }
  // The index must be within the list; nothing here checks it.
  CollectionTab& Tab(CollectionMuseum& museum, int i) { return *museum.tabsManager->tabs[static_cast<size_t>(i)]; }
};

TEST_F(CollectionsTest, PiecesFillTheFirstUnfinishedItemAcrossTabsThenAreUsedUpUncounted) {
  CollectionMuseum& museum = StandardMuseum();
  ASSERT_EQ(museum.collectionPodiums.size(), 4u);
  EXPECT_EQ(Counts(museum), (std::vector<int>{1, 1, 1, 1})) << "a fresh install shows each item's first piece";
  // Each item starts at 1, so a1 needs two more pieces and the others one each: five in all. The
  // third piece goes to a2, and the fourth crosses into tab b although tab a is the one shown.
  const std::vector<std::vector<int>> after = {
      {2, 1, 1, 1}, {3, 1, 1, 1}, {3, 2, 1, 1}, {3, 2, 2, 1}, {3, 2, 2, 2}};
  for (size_t i = 0; i < after.size(); ++i) {
    PickPiece();
    EXPECT_EQ(Counts(museum), after[i]) << "piece " << i + 1;
    EXPECT_EQ(stats->curLevelPickedCollections, static_cast<int>(i) + 1);
  }
  vl::LogCapture log;
  // The sixth piece: every item is full, so neither a count nor the statistics may move.
  PickPiece();
  EXPECT_EQ(Counts(museum), after.back());
  EXPECT_EQ(stats->curLevelPickedCollections, 5) << "a piece with nothing to fill is not counted";
  EXPECT_EQ(log.Count("available to fill collection item not found!"), 1);
  EXPECT_EQ(store->GetInt("collection_pieces_count_id_a1"), 3) << "counts live in the preferences";
}

TEST_F(CollectionsTest, AnItemCapsItsCountAndCountsSurviveAReload) {
  CollectionMuseum& museum = StandardMuseum();
  CollectionItem& a1 = *museum.collectionPodiums[0]->GetCollectionItem();
  // 1 + 10 is cut to the item's 3 pieces.
  a1.AddCollectionPiecesInCount(10);
  EXPECT_EQ(a1.GetCurrentPiecesCount(), 3);
  EXPECT_TRUE(a1.GetIsComplete());
  store->SetInt("collection_pieces_count_id_a2", -1);  // -1: never stored, the initial count applies
  CollectionMuseum& again = StandardMuseum();
  // a1 keeps its 3 from the store, while a2 falls back to its initial 1.
  EXPECT_EQ(Counts(again), (std::vector<int>{3, 1, 1, 1}));
}

TEST_F(CollectionsTest, TheButtonFillHasOneDecimalPlaceWithTiesToEven) {
  // 2/3 rounds to 0.7 in the usual way. The exact halves show the rule: 0.25 goes down to 0.2 and
  // 0.75 up to 0.8, both to the even digit, where rounding halves up would give 0.3 for the first.
  // A target of 0 gives 0 and no division.
  struct Case {
    int current, target;
    float fill;
  } const cases[] = {{2, 3, 0.7f}, {1, 4, 0.2f}, {3, 4, 0.8f}, {0, 5, 0.0f}, {5, 5, 1.0f}, {1, 0, 0.0f}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(CollectionMuseum::FillValue(c.current, c.target), c.fill) << c.current << "/" << c.target;
}

TEST_F(CollectionsTest, ATabPaysItsRewardOnceWhenCompleteAndOnlyItsOwnClaimIsKept) {
  CollectionMuseum& museum = StandardMuseum();
  // The claimer is given no tab: it acts on the current one, so moving between tabs chooses which
  // reward is asked for.
  CollectionClaimer claimer;
  const int start = Coins();
  EXPECT_FALSE(claimer.Claim()) << "incomplete";
  EXPECT_EQ(Coins(), start);
  // Two pieces for a1 and one each for a2, b1 and b2.
  for (int i = 0; i < 5; ++i) PickPiece();  // every item complete
  EXPECT_TRUE(Tab(museum, 0).GetIsComplete());
  EXPECT_TRUE(claimer.Claim());
  EXPECT_FALSE(claimer.Claim()) << "claiming twice pays once";
  EXPECT_EQ(Coins(), start + 100);
  museum.tabsManager->SlideTabsRight();
  // Tab b is complete as well by now, yet the claim made on tab a must not mark it.
  EXPECT_FALSE(Tab(museum, 1).GetIsRewardClaimed());

  CollectionMuseum& reloaded = StandardMuseum();
  EXPECT_TRUE(Tab(reloaded, 0).GetIsRewardClaimed());
  EXPECT_FALSE(Tab(reloaded, 1).GetIsRewardClaimed()) << "one tab's claim is not every tab's";
  reloaded.tabsManager->SetCurrentTabByIndex(1);
  EXPECT_TRUE(claimer.Claim());
  // 100 from tab a before the reload and 250 from tab b after it; tab a paid nothing again.
  EXPECT_EQ(Coins(), start + 350);
}

TEST_F(CollectionsTest, AnOlderSharedClaimedFlagCountsTheTabsCompleteThenAsClaimed) {
  // The flag and the counts must be stored before the museum is built, because that is when the
  // old flag is turned into claims of single tabs.
  store->SetInt(std::string(CollectionMuseum::kSharedClaimedKey), 1);
  store->SetInt("collection_pieces_count_id_a1", 3);
  store->SetInt("collection_pieces_count_id_a2", 2);  // tab a complete, tab b not
  CollectionMuseum& museum = StandardMuseum();
  EXPECT_TRUE(Tab(museum, 0).GetIsRewardClaimed());
  EXPECT_FALSE(Tab(museum, 1).GetIsRewardClaimed());
  EXPECT_FALSE(store->HasKey(CollectionMuseum::kSharedClaimedKey)) << "read once";
  store->SetInt("collection_pieces_count_id_b1", 2);
  store->SetInt("collection_pieces_count_id_b2", 2);
  // The flag is gone, so this build converts nothing. Had it stayed, tab b would count as claimed
  // and its 250 coins could never be collected.
  CollectionMuseum& later = StandardMuseum();
  EXPECT_FALSE(Tab(later, 1).GetIsRewardClaimed()) << "completed after the old flag: still to claim";
}

TEST_F(CollectionsTest, TabsSlideWithinTheirListAndAnEmptyMuseumAnswersNothing) {
  CollectionMuseum& museum = StandardMuseum();
  CollectionTabsManager& tabs = *museum.tabsManager;
  tabs.SlideTabsLeft();
  EXPECT_EQ(tabs.currentTabIndex, 0);
  tabs.SlideTabsRight();
  // One step more than there are tabs to the right, to hit the end of the list.
  tabs.SlideTabsRight();
  EXPECT_EQ(tabs.currentTabIndex, 1) << "no wrap past the last tab";
  EXPECT_FALSE(Tab(museum, 0).gameObject().activeSelf());
  EXPECT_TRUE(Tab(museum, 1).gameObject().activeSelf());

  CollectionMuseum& empty = BuildMuseum({});
  vl::LogCapture log;
  EXPECT_EQ(empty.tabsManager->GetCurrentCollectionTab(), nullptr);
  EXPECT_EQ(log.Count("Tabs count == 0 !!!"), 1);
  // With no tabs even index 0 is out of range; the call must return without touching the list.
  empty.tabsManager->SetCurrentTabByIndex(0);
  EXPECT_FALSE(CollectionClaimer().Claim());
  EXPECT_EQ(empty.GetAvailableToFillCollectionItemOnPodium(), nullptr);
  EXPECT_FALSE(empty.GetIsCollectionWithDataComplete("a"));
}

// A camera that answers at once: onViewing runs inside ShowMuseumView, before ShowCollection has
// returned. With `answers` false the callback is dropped, and the museum must end the view by its
// own timeout.
class FakeMuseumCamera : public IMuseumCamera {
 public:
  bool busy = false;
  bool answers = true;
  int shows = 0, hides = 0;
  bool IsCameraBusy() const override { return busy; }
  void ShowMuseumView(const glm::vec3&, const glm::vec3&, std::function<void()> onViewing) override {
    ++shows;
    if (answers) onViewing();
  }
  void HideMuseumView() override { ++hides; }
};

TEST_F(CollectionsTest, TheMuseumViewIsRefusedWhileTheCameraIsBusyAndAlwaysGivesTheControlsBack) {
  CollectionMuseum& museum = StandardMuseum();
  FakeMuseumCamera camera;
  engine.Provide<IMuseumCamera>(&camera);

  camera.busy = true;
  // A refusal leaves no trace: no view begins, and the delay that follows a real view does not
  // start.
  EXPECT_FALSE(museum.ShowCollection());
  EXPECT_FALSE(museum.IsViewing());
  EXPECT_TRUE(museum.IsCollectionShowAvailable()) << "a refused view may be asked for again";

  camera.busy = false;
  EXPECT_TRUE(museum.ShowCollection());
  EXPECT_TRUE(museum.IsViewing());
  EXPECT_TRUE(museum.IsCollectionHideAvailable());
  museum.HideCollection();
  EXPECT_FALSE(museum.IsViewing());
  // After a view has been closed, the next one is held back for kEnableShowDelay.
  EXPECT_FALSE(museum.IsCollectionShowAvailable());
  StepSeconds(CollectionMuseum::kEnableShowDelay + 0.1);
  EXPECT_TRUE(museum.IsCollectionShowAvailable());

  camera.answers = false;  // a flight that never arrives
  EXPECT_TRUE(museum.ShowCollection());
  // Past the timeout, which is the only way out here as the camera never called back.
  StepSeconds(CollectionMuseum::kViewTimeout + 0.1);
  EXPECT_FALSE(museum.IsViewing()) << "the controls come back without the camera's answer";
  StepSeconds(CollectionMuseum::kEnableShowDelay + 0.1);
  EXPECT_TRUE(museum.IsCollectionShowAvailable());
  // The camera is a local, so the engine must forget its address before it goes out of scope.
  engine.Provide<IMuseumCamera>(nullptr);
}

}  // namespace
}  // namespace game::testing
