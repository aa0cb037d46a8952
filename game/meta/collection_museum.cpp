/*
 * Gathers the museum's tabs and podiums, finds the item the next piece goes to, runs the camera
 * view and pays for completed tabs. Awake builds collectionPodiums, and the searches and the UI
 * refresh walk that list in its order. A view runs from ShowCollection through the camera's
 * arrival to HideCollection; two availability flags guard its ends, and viewing_ records that the
 * player's controls are taken. ViewTimeout and OnDisable also end a view. CollectionClaimer works
 * on the current level's museum and its selected tab.
 */
#include "game/meta/collection_museum.h"

#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "game/digging/vehicle/player.h"
#include "game/digging/vehicle/player_controller.h"
#include "game/economy/currency.h"
#include "game/economy/currency_assets.h"
#include "game/meta/collection_data.h"
#include "game/meta/collection_item.h"
#include "game/meta/collection_tabs.h"
#include "game/meta/gui_collections_panel.h"
#include "game/meta/level_contents.h"
#include "game/meta/level_handler.h"
#include "game/meta/museum_camera.h"
#include "game/toolkit/prefs.h"

namespace game {
namespace {

// The engine, the contents and the level may each be absent; the result is then null, and Claim
// refuses.
CollectionMuseum* CurrentMuseum() {
  vl::Engine* engine = vl::Engine::Instance();
  const ILevelContents* contents = engine ? engine->Get<ILevelContents>() : nullptr;
  const LevelHandler* level = contents ? contents->CurrentLevelHandler() : nullptr;
  return level ? level->collectionMuseum.Get() : nullptr;
}

PlayerController* CurrentController() {
  vl::Engine* engine = vl::Engine::Instance();
  const ILevelContents* contents = engine ? engine->Get<ILevelContents>() : nullptr;
  Player* player = contents ? contents->CurrentPlayer() : nullptr;
  return player ? player->Controller.Get() : nullptr;
}

}  // namespace

float CollectionMuseum::FillValue(int current, int target) {
  if (target <= 0) return 0.0f;
  const float ratio = static_cast<float>(current) / static_cast<float>(target);
  return std::nearbyint(ratio * 10.0f) / 10.0f;  // the default rounding mode: ties to even
}

void CollectionMuseum::Awake() {
  CollectionTabsManager* manager = tabsManager.Get();
  if (!manager) {
    vl::LogError(gameObject().name() + ": CollectionMuseum has no tabsManager");
    return;
  }
  manager->tabs.clear();
  collectionPodiums.clear();
  if (vl::GameObject* holder = manager->tabsHolderTrans.Get()) {
    // Only direct children are looked at: tabs under the holder, podiums under a tab. Their order
    // becomes the order of collectionPodiums, and so the order in which items are filled; moving a
    // child in the scene changes which item gets the next piece.
    for (vl::Transform* child : holder->transform().children()) {
      CollectionTab* tab = child->gameObject().GetComponent<CollectionTab>();
      if (!tab) continue;
      manager->tabs.emplace_back(tab);
      tab->podiums.clear();
      for (vl::Transform* inTab : child->children())
        if (CollectionPodium* podium = inTab->gameObject().GetComponent<CollectionPodium>()) {
          collectionPodiums.emplace_back(podium);
          tab->podiums.emplace_back(podium);
          // Set up now, while the level loads: a hidden tab's items would otherwise build their piece
          // visuals in play, the first time the collections button's fill reaches them.
          if (CollectionItem* item = podium->GetCollectionItem()) {
            item->Resolve();
            item->UpdatePiecesVisual();
          }
        }
      // Called once the tab's podiums are in its list.
      tab->Load();
    }
  }
  vl::Log("tabs size : " + std::to_string(manager->tabs.size()));
  // Comes last, because the index refers to the tabs list filled above.
  manager->SetCurrentTabByIndex(manager->currentTabIndex);
}

void CollectionMuseum::Start() { MigrateSharedClaimedFlag(); }  // once the items know their data

// Builds before this one stored every tab's claim under one shared key, so one claim read back as all of
// them. Read once: the tabs complete by then were the ones a player could have claimed.
void CollectionMuseum::MigrateSharedClaimedFlag() {
  // With the key gone there is nothing to carry over, so later starts end here.
  if (!Prefs().HasKey(kSharedClaimedKey)) return;
  const bool claimed = Prefs().GetInt(kSharedClaimedKey, 0) == 1;
  if (CollectionTabsManager* manager = tabsManager.Get())
    for (const vl::Ref<CollectionTab>& tab : manager->tabs)
      if (tab && claimed && !tab->HasStoredClaim() && tab->GetIsComplete()) tab->SetIsRewardClaimed(true);
  // Deleted after the loop and whatever its value was. A tab that already has a stored claim of
  // its own is left as it is.
  Prefs().DeleteKey(kSharedClaimedKey);
}

CollectionItem* CollectionMuseum::GetAvailableToFillCollectionItemOnPodium() const {
  for (const vl::Ref<CollectionPodium>& podium : collectionPodiums) {
    if (!podium) {
      vl::LogError("col podium = null");
      continue;
    }
    // The first item below its target wins, so a later podium gets nothing until the earlier ones
    // are full. With 3 of 3, 1 of 3 and 0 of 3, the second is returned. Items without data are
    // passed over.
    CollectionItem* item = podium->GetCollectionItem();
    if (item && item->GetCollectionItemData() && item->GetCurrentPiecesCount() < item->GetTargetPiecesCount())
      return item;
  }
  vl::LogError("available to fill collection item not found!");
  return nullptr;
}

CollectionItem* CollectionMuseum::GetCollectionItemOnPodiumWithData(const CollectionItemData& data) const {
  for (const vl::Ref<CollectionPodium>& podium : collectionPodiums) {
    CollectionItem* item = podium ? podium->GetCollectionItem() : nullptr;
    // Compared by item_id, not by address, so any data with the same id finds the item.
    if (item && item->GetCollectionItemData() && item->GetCollectionItemData()->item_id == data.item_id)
      return item;
  }
  return nullptr;
}

bool CollectionMuseum::GetIsCollectionWithDataComplete(std::string_view collectionId) const {
  const CollectionTabsManager* manager = tabsManager.Get();
  const CollectionTab* tab = manager ? manager->GetCollectionTabWithData(collectionId) : nullptr;
  // An id that no tab has is logged and counts as not complete.
  if (!tab) {
    vl::LogError("CollectionTab with data not found!");
    return false;
  }
  return tab->GetIsComplete();
}

void CollectionMuseum::UpdateRelatedUI() {
  for (const vl::Ref<CollectionPodium>& podium : collectionPodiums) {
    CollectionItem* item = podium ? podium->GetCollectionItem() : nullptr;
    if (!item) continue;
    item->UpdatePiecesVisual();
    // Complete items are redrawn and passed; the first incomplete one sets the button's fill from
    // its whole tab and ends the walk. With 3 of 3, 1 of 3 and 0 of 3, the third item is not
    // touched.
    if (item->GetIsComplete()) continue;
    const CollectionTabsManager* manager = tabsManager.Get();
    const CollectionTab* tab = manager ? manager->GetCollectionTabWithPodium(*podium) : nullptr;
    if (tab && GuiCollectionsPanel::Instance) {
      const CollectionTab::Pieces p = tab->GetCurrentAndTargetPiecesCount();
      GuiCollectionsPanel::Instance->SetButtonFill(FillValue(p.current, p.target));
    }
    return;
  }
}

void CollectionMuseum::Update() {
  if (!collectionPodiums.empty()) UpdateRelatedUI();
}

bool CollectionMuseum::ShowCollection() {
  // Both refusals come before any state is changed, so the caller can simply try again later.
  if (!isCollectionShowAvailable) return false;
  IMuseumCamera* camera = engine().Get<IMuseumCamera>();
  if (camera && camera->IsCameraBusy()) {
    vl::LogWarning("museum view refused: another camera move is running");
    return false;
  }
  isCollectionShowAvailable = false;
  isCollectionHideAvailable = false;
  arrived_ = false;
  const glm::vec3 target = cameraMovePosTrans ? cameraMovePosTrans->transform().position() : transform().position();
  // Goes before the camera call because the arrival callback tests viewing_, which is set here. If
  // the view has ended by the time the camera arrives, the callback leaves hiding unavailable.
  TakeControls();
  if (camera) {
    camera->ShowMuseumView(target, cameraLookRotationEuler, [this] {
      arrived_ = true;
      if (viewing_) isCollectionHideAvailable = true;
    });
    StartRoutine(ViewTimeout());
  } else {
    // Without a camera there is no move to wait for, so the view can be closed at once and needs
    // no timeout.
    arrived_ = true;
    isCollectionHideAvailable = true;
  }
  return true;
}

vl::Routine CollectionMuseum::ViewTimeout() {
  co_await vl::Seconds(kViewTimeout);
  if (arrived_ || !viewing_) co_return;
  vl::LogWarning("museum view: the camera did not arrive; the controls are given back");
  // HideCollection refuses while this flag is off, and only the camera's arrival would have set
  // it.
  isCollectionHideAvailable = true;
  HideCollection();
}

void CollectionMuseum::HideCollection() {
  if (!isCollectionHideAvailable) return;
  // Both flags are off from here until EnableShowLater has waited, so neither a second hide nor a
  // new view can start in between.
  isCollectionShowAvailable = false;
  isCollectionHideAvailable = false;
  if (IMuseumCamera* camera = engine().Get<IMuseumCamera>()) camera->HideMuseumView();
  GiveControlsBack();
  StartRoutine(EnableShowLater());
}

vl::Routine CollectionMuseum::EnableShowLater() {
  co_await vl::Seconds(kEnableShowDelay);
  EnableShow();
}

void CollectionMuseum::TakeControls() {
  viewing_ = true;
  if (PlayerController* controller = CurrentController()) controller->DisableMovement();
  if (GuiCollectionsPanel* panel = GuiCollectionsPanel::Instance) panel->HideGameplayUIObjects();
}

void CollectionMuseum::GiveControlsBack() {
  // Gives back only what TakeControls took: viewing_ is cleared on the first call, so a second one
  // does not enable movement or show the UI again.
  if (!viewing_) return;
  viewing_ = false;
  if (PlayerController* controller = CurrentController()) controller->EnableMovement();
  if (GuiCollectionsPanel* panel = GuiCollectionsPanel::Instance) panel->ShowGameplayUIObjects();
}

void CollectionMuseum::OnDisable() {
  if (!viewing_) return;
  if (IMuseumCamera* camera = engine().Get<IMuseumCamera>()) camera->HideMuseumView();
  GiveControlsBack();
  // Showing is allowed again at once here, without the delay that HideCollection starts.
  isCollectionShowAvailable = true;
  isCollectionHideAvailable = false;
}

void CollectionClaimer::Awake() { claimRewardsCount = Prefs().GetInt("saved_claim_rewards_count", 0); }

void CollectionClaimer::OnApplicationFocus(bool hasFocus) {
  // The count is written when the application loses focus; Awake reads it back, or 0 if it was
  // never written.
  if (!hasFocus) Prefs().SetInt("saved_claim_rewards_count", claimRewardsCount);
}

namespace {
int g_claimed = 0;
}
int CollectionClaimer::claimedCount() { return g_claimed; }

bool CollectionClaimer::Claim() {
  CollectionMuseum* museum = CurrentMuseum();
  CollectionTabsManager* manager = museum ? museum->tabsManager.Get() : nullptr;
  CollectionTab* tab = manager ? manager->GetCurrentCollectionTab() : nullptr;
  // Only the selected tab can be claimed, and only when it is complete and not yet paid. For a
  // reward of 500 the first call adds 500 coins and returns true; the next one returns false.
  if (!tab || !tab->GetIsComplete() || tab->GetIsRewardClaimed()) return false;
  tab->SetIsRewardClaimed(true);
  ++g_claimed;
  const CollectionData* data = tab->Data();
  if (Currency* coins = CurrencyAssets::Find("Coins"); coins && data) coins->Add(data->rewardCoinsCount);
  Prefs().CommitSoon();  // the claimed flag too, whatever the reward: a crash must not offer it again
  return true;
}

// The podium list and the view flags are not registered, since Awake and the view methods set them
// at run time.
VL_REGISTER(CollectionMuseum) {
  vl::ComponentClass<CollectionMuseum>("CollectionMuseum")
      .Field("tabsManager", &CollectionMuseum::tabsManager)
      .Field("cameraMovePosTrans", &CollectionMuseum::cameraMovePosTrans)
      .Field("cameraLookRotationEuler", &CollectionMuseum::cameraLookRotationEuler);
  vl::ComponentClass<CollectionClaimer>("CollectionClaimer");
}

}  // namespace game
