/*
 * Fills an upgrade block's labels and decides which of its two buttons is open. Show brings the
 * level and coin state, ShowRequiredCollection the collection lock; each stores its part in flags
 * and ends in UpdateBuyButton, so they can come in either order. Presses go to the callbacks given
 * to Wire, and an advertisement press is meant to reach OfferRewardedUpgrade, which reports back
 * once the publisher answers.
 */
#include "game/zones/upgrade_panel_blocks.h"

#include <utility>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/economy/icon.h"
#include "game/services/publisher_services.h"
#include "game/zones/level_museum.h"
#include "game/zones/zone_upgrade.h"

namespace game {
namespace {

void SetText(const vl::Ref<vl::UiText>& label, const std::string& text) {
  if (vl::UiText* t = label.Get(); t && t->text != text) t->text = text;
}

}  // namespace

void GuiLockedByCollectionInfo::SetupByCollectionData(const UnlockRequiredCollection* data) {
  // Without an authored root the block shows and hides its own object.
  vl::GameObject* root = rootTrans ? rootTrans.Get() : &gameObject();
  if (!data) {
    if (root->activeSelf()) root->SetActive(false);
    // Makes IsShown false and lets the same collection be filled in afresh when it is next
    // required.
    collectionData.clear();
    return;
  }
  // Name and icon are looked up only when the id changes, so repeated refreshes cost one
  // comparison. Without a museum the id stands in for the name and the icon stays as it was.
  if (data->collectionData != collectionData) {
    collectionData = data->collectionData;
    const ILevelMuseum* museum = engine().Get<ILevelMuseum>();
    SetText(nameLabel, std::string(museum ? museum->CollectionName(collectionData) : collectionData));
    if (museum) ApplyIcon(museum->CollectionIcon(collectionData), iconImg.Get());
  }
  if (!root->activeSelf()) root->SetActive(true);
}

void UpgradeComponentsInfoBase::Show(const std::string& current, const std::string* next, int price,
                                     bool coinsShort) {
  SetText(currentValueLabel, current);
  if (next) {
    SetText(nextLevelValueLabel, *next);
    SetText(priceLabel, std::to_string(price));
  } else {
    SetText(nextLevelValueLabel, "MAX");
    SetText(priceLabel, "MAX");
  }
  // Kept because ShowRequiredCollection recomputes the buttons later without knowing the level or
  // the coins.
  hasNext_ = next != nullptr;
  coinsShort_ = coinsShort;
  UpdateBuyButton();
}

// Each call adds listeners, so wiring a block twice would run buy twice for one press.
void UpgradeComponentsInfoBase::Wire(std::function<void()> buy, std::function<void()> watchAd) {
  if (vl::UiButton* button = buyButton.Get()) button->onClick.AddListener(std::move(buy));
  if (vl::UiButton* button = buyForAdsButton.Get()) button->onClick.AddListener(std::move(watchAd));
}

void OfferRewardedUpgrade(vl::Component& requester, std::function<void()> grant, std::function<void()> refresh) {
  PublisherServices* publisher = PublisherServices::Instance();
  if (!publisher) return;
  // The advertisement outlasts this call, and the requester may be destroyed meanwhile; both
  // callbacks are then skipped.
  vl::Ref<vl::Component> alive(&requester);
  publisher->ShowRewardedAd([alive, grant = std::move(grant), refresh = std::move(refresh)](bool watched) {
    if (!alive.Get()) return;
    // The grant comes first so that the refresh already reads the new level.
    if (watched) grant();
    refresh();
  });
}

void UpgradeComponentsInfoBase::ShowRequiredCollection(const UnlockRequiredCollection* missing) {
  // Set even when no info block is authored: the missing collection then still closes both
  // buttons.
  lockedByCollection_ = missing != nullptr;
  if (GuiLockedByCollectionInfo* info = lockedByCollectionInfo.Get()) info->SetupByCollectionData(missing);
  UpdateBuyButton();
}

// With a next level at price 100 and no lock, 60 coins disable the buy button and show the offer,
// while 100 do the reverse. A missing collection or the top level turns both off.
void UpgradeComponentsInfoBase::UpdateBuyButton() {
  // A step waiting for a collection is neither sold nor offered; else coins pay, or the offer stands in.
  const bool open = hasNext_ && !lockedByCollection_;
  if (vl::UiButton* button = buyButton.Get()) button->interactable = open && !coinsShort_;
  const bool offer = open && coinsShort_;
  if (vl::GameObject* ads = buyForAdsBlock.Get(); ads && ads->activeSelf() != offer) ads->SetActive(offer);
}

bool UpgradeComponentsInfoBase::IsAdOffered() const {
  const vl::GameObject* ads = buyForAdsBlock.Get();
  return ads && ads->activeSelf();
}

VL_REGISTER(UpgradePanelBlocks) {
  vl::ComponentClass<GuiLockedByCollectionInfo>("GuiLockedByCollectionInfo")
      .Field("rootTrans", &GuiLockedByCollectionInfo::rootTrans)
      .Field("nameLabel", &GuiLockedByCollectionInfo::nameLabel)
      .Field("iconImg", &GuiLockedByCollectionInfo::iconImg);
  vl::ComponentClass<UpgradeComponentsInfoBase>("UpgradeComponentsInfoBase")
      .Field("currentValueLabel", &UpgradeComponentsInfoBase::currentValueLabel)
      .Field("nextLevelValueLabel", &UpgradeComponentsInfoBase::nextLevelValueLabel)
      .Field("priceLabel", &UpgradeComponentsInfoBase::priceLabel)
      .Field("buyButton", &UpgradeComponentsInfoBase::buyButton)
      .Field("buyForAdsBlock", &UpgradeComponentsInfoBase::buyForAdsBlock)
      .Field("buyForAdsButton", &UpgradeComponentsInfoBase::buyForAdsButton)
      .Field("lockedByCollectionInfo", &UpgradeComponentsInfoBase::lockedByCollectionInfo);
}

}  // namespace game
