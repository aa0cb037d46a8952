/*
 * Resolves a tab's collection from the config, judges and totals its podiums' pieces, and keeps
 * its claimed flag in the preferences. The manager switches which tab object is active and finds
 * tabs by podium or collection id. Both work on lists the museum fills, so a question asked before
 * that meets no tabs or podiums.
 */
#include "game/meta/collection_tabs.h"

#include <fmt/format.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "game/meta/collection_data.h"
#include "game/meta/collection_item.h"
#include "game/toolkit/prefs.h"

namespace game {

void CollectionTab::Awake() {
  // An unknown id leaves data_ null, yet the flag still loads, since its key is built from the id
  // text and not from the config entry.
  data_ = ObjectConfig::GetConfig<CollectionsConfig>().FindCollection(collectionData);
  if (!data_)
    vl::LogError(fmt::format("{}: CollectionTab: no collection '{}' in CollectionsConfig", gameObject().name(),
                             collectionData));
  Load();
}

const CollectionData* CollectionTab::Data() const { return data_; }

bool CollectionTab::GetIsComplete() const {
  // Without this check a tab with no podiums would pass through the loop and count as complete.
  if (podiums.empty()) {
    vl::Log("CollectionTab GetIsComplete() Podiums Count = 0");
    return false;
  }
  for (const vl::Ref<CollectionPodium>& podium : podiums) {
    const CollectionItem* item = podium ? podium->GetCollectionItem() : nullptr;
    if (!item || !item->GetIsComplete()) return false;
  }
  return true;
}

void CollectionTab::SetIsRewardClaimed(bool claimed) {
  isRewardClaimed = claimed;
  Save();
}

// Podiums at 3 of 5 and 4 of 4 give 7 of 9; a podium without an item adds nothing.
CollectionTab::Pieces CollectionTab::GetCurrentAndTargetPiecesCount() const {
  Pieces p;
  for (const vl::Ref<CollectionPodium>& podium : podiums) {
    if (const CollectionItem* item = podium ? podium->GetCollectionItem() : nullptr) {
      p.current += item->GetCurrentPiecesCount();
      p.target += item->GetTargetPiecesCount();
    }
  }
  return p;
}

bool CollectionTab::HasStoredClaim() const { return Prefs().HasKey(ClaimedKey()); }
void CollectionTab::Save() { Prefs().SetInt(ClaimedKey(), isRewardClaimed ? 1 : 0); }
// A missing key reads as 0, and any value but 1 counts as unclaimed.
void CollectionTab::Load() { isRewardClaimed = Prefs().GetInt(ClaimedKey(), 0) == 1; }

CollectionTab* CollectionTabsManager::GetCurrentCollectionTab() const {
  if (tabs.empty()) {
    vl::LogError("Tabs count == 0 !!!");
    return nullptr;
  }
  // The index is also a registered field, so it may not fit the list and is checked here too.
  if (currentTabIndex < 0 || currentTabIndex >= static_cast<int>(tabs.size())) return nullptr;
  return tabs[static_cast<size_t>(currentTabIndex)].Get();
}

void CollectionTabsManager::SetCurrentTabByIndex(int index) {
  // This check is what stops a slide at either end: on tab 0 a slide left asks for -1 and changes
  // nothing.
  if (index < 0 || index >= static_cast<int>(tabs.size())) return;
  for (size_t i = 0; i < tabs.size(); ++i)
    if (tabs[i]) tabs[i]->gameObject().SetActive(static_cast<int>(i) == index);
  currentTabIndex = index;
  currrentTabTrans = tabs[static_cast<size_t>(index)] ? &tabs[static_cast<size_t>(index)]->gameObject() : nullptr;
}

CollectionTab* CollectionTabsManager::GetCollectionTabWithPodium(const CollectionPodium& podium) const {
  for (const vl::Ref<CollectionTab>& tab : tabs)
    if (tab && podium.gameObject().GetComponentInParent<CollectionTab>() == tab.Get()) return tab.Get();
  return nullptr;
}

CollectionTab* CollectionTabsManager::GetCollectionTabWithData(std::string_view collectionId) const {
  for (const vl::Ref<CollectionTab>& tab : tabs)
    if (tab && tab->collectionData == collectionId) return tab.Get();
  return nullptr;
}

VL_REGISTER(CollectionTabs) {
  vl::ComponentClass<CollectionTab>("CollectionTab")
      .Field("collectionData", &CollectionTab::collectionData)
      .Field("collectionPrefsId", &CollectionTab::collectionPrefsId);
  vl::ComponentClass<CollectionTabsManager>("CollectionTabsManager")
      .Field("tabsHolderTrans", &CollectionTabsManager::tabsHolderTrans)
      .Field("currentTabIndex", &CollectionTabsManager::currentTabIndex);
}

}  // namespace game
