#pragma once
// The museum's tabs: one CollectionTab per collection, its podiums below it; CollectionTabsManager shows one
// tab at a time and slides between them without wrapping.
//
// A tab's reward-claimed flag is stored under its own key, "Collection_" + the collection's id +
// "_is_reward_claimed" (1 claimed, 0 not).
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {

struct CollectionData;
class CollectionPodium;

class CollectionTab : public vl::Component {
 public:
  static constexpr std::string_view kClaimedSuffix = "_is_reward_claimed";

  std::string collectionData;  // the collection's id in CollectionsConfig
  std::vector<vl::Ref<CollectionPodium>> podiums;  // filled by the museum
  std::string collectionPrefsId = "Collection_";
  bool isRewardClaimed = false;

  std::vector<vl::Ref<CollectionPodium>>& Podiums() { return podiums; }
  const CollectionData* Data() const;  // nullptr for an unknown id (logged once at creation)
  bool GetIsComplete() const;          // every podium there, with an item, complete; false without podiums
  bool GetIsRewardClaimed() const { return isRewardClaimed; }
  void SetIsRewardClaimed(bool claimed);  // and saves
  struct Pieces {
    int current = 0;
    int target = 0;
  };
  Pieces GetCurrentAndTargetPiecesCount() const;
  std::string ClaimedKey() const { return collectionPrefsId + collectionData + std::string(kClaimedSuffix); }
  bool HasStoredClaim() const;
  void Save();
  void Load();

  void Awake() override;
  void OnDisable() override { Save(); }
  void OnApplicationFocus(bool hasFocus) override {
    if (!hasFocus) Save();
  }

 private:
  const CollectionData* data_ = nullptr;
};

class CollectionTabsManager : public vl::Component {
 public:
  vl::Ref<vl::GameObject> tabsHolderTrans;
  int currentTabIndex = 0;
  vl::Ref<vl::GameObject> currrentTabTrans;
  std::vector<vl::Ref<CollectionTab>> tabs;  // filled by the museum

  std::vector<vl::Ref<CollectionTab>>& Tabs() { return tabs; }
  CollectionTab* GetCurrentCollectionTab() const;  // nullptr, logged, without tabs
  void SetCurrentTabByIndex(int index);            // ignored outside the list of tabs
  void SlideTabsLeft() { SetCurrentTabByIndex(currentTabIndex - 1); }
  void SlideTabsRight() { SetCurrentTabByIndex(currentTabIndex + 1); }
  CollectionTab* GetCollectionTabWithPodium(const CollectionPodium& podium) const;
  CollectionTab* GetCollectionTabWithData(std::string_view collectionId) const;
};

}  // namespace game
