#include "game/zones/upgrade_panel_blocks.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/economy/icon.h"
#include "game/zones/level_museum.h"
#include "game/zones/zone_upgrade.h"

namespace game {
namespace {

void SetText(const vl::Ref<vl::UiText>& label, const std::string& text) {
  if (vl::UiText* t = label.Get(); t && t->text != text) t->text = text;
}

}  // namespace

void GuiLockedByCollectionInfo::SetupByCollectionData(const UnlockRequiredCollection* data) {
  vl::GameObject* root = rootTrans ? rootTrans.Get() : &gameObject();
  if (!data) {
    if (root->activeSelf()) root->SetActive(false);
    collectionData.clear();
    return;
  }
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
  hasNext_ = next != nullptr;
  UpdateBuyButton();
  if (vl::GameObject* ads = buyForAdsBlock.Get()) {
    const bool offer = coinsShort && next != nullptr;
    if (ads->activeSelf() != offer) ads->SetActive(offer);
  }
}

void UpgradeComponentsInfoBase::ShowRequiredCollection(const UnlockRequiredCollection* missing) {
  lockedByCollection_ = missing != nullptr;
  if (GuiLockedByCollectionInfo* info = lockedByCollectionInfo.Get()) info->SetupByCollectionData(missing);
  UpdateBuyButton();
}

void UpgradeComponentsInfoBase::UpdateBuyButton() {
  if (vl::UiButton* button = buyButton.Get()) button->interactable = hasNext_ && !lockedByCollection_;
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
