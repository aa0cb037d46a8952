/*
 * Fills the reusable blocks of the upgrade panels from values the caller has already worked out.
 * UpgradeComponentsInfoBase::Show sets labels, button and advertisement look together, while the
 * missing collection goes separately through SetupByCollectionData. Labels and objects are touched
 * only when their state differs, so repeated calls with the same values change little.
 */
#include "game/zones/upgrade_panel_blocks.h"

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/zones/zone_upgrade.h"

namespace game {
namespace {

void SetText(const vl::Ref<vl::UiText>& label, const std::string& text) {
  if (vl::UiText* t = label.Get(); t && t->text != text) t->text = text;
}

}  // namespace

void GuiLockedByCollectionInfo::SetupByCollectionData(const UnlockRequiredCollection* data) {
  // Without an assigned root the component's own object is the one hidden and shown.
  vl::GameObject* root = rootTrans ? rootTrans.Get() : &gameObject();
  if (!data) {
    if (root->activeSelf()) root->SetActive(false);
    // Forgets the name so that it matches the "none" state; the next collection then counts as new
    // and its label is written again.
    collectionData.clear();
    return;
  }
  if (data->collectionData != collectionData) {
    collectionData = data->collectionData;
    SetText(nameLabel, collectionData);
  }
  if (!root->activeSelf()) root->SetActive(true);
}

// A null next means the last level: price is then ignored and both labels read "MAX". coinsShort
// affects only the advertisement look.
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
  // Stays clickable when the coins are short, because that click is what leads to the
  // advertisement; only the last level disables it.
  if (vl::UiButton* button = buyButton.Get()) button->interactable = next != nullptr;
  if (vl::GameObject* ads = buyForAdsBlock.Get()) {
    // With coins short but no next level there is nothing to offer, so the block stays hidden.
    const bool offer = coinsShort && next != nullptr;
    if (ads->activeSelf() != offer) ads->SetActive(offer);
  }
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
      .Field("lockedByCollectionInfo", &UpgradeComponentsInfoBase::lockedByCollectionInfo);
}

}  // namespace game
