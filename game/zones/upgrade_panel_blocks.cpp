#include "game/zones/upgrade_panel_blocks.h"

#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/services/publisher_services.h"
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
    SetText(nameLabel, collectionData);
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
  const bool offer = coinsShort && next != nullptr;
  if (vl::UiButton* button = buyButton.Get()) button->interactable = next != nullptr && !coinsShort;
  if (vl::GameObject* ads = buyForAdsBlock.Get(); ads && ads->activeSelf() != offer) ads->SetActive(offer);
}

void UpgradeComponentsInfoBase::Wire(std::function<void()> buy, std::function<void()> watchAd) {
  if (vl::UiButton* button = buyButton.Get()) button->onClick.AddListener(std::move(buy));
  if (vl::UiButton* button = buyForAdsButton.Get()) button->onClick.AddListener(std::move(watchAd));
}

void OfferRewardedUpgrade(vl::Component& requester, std::function<void()> grant, std::function<void()> refresh) {
  PublisherServices* publisher = PublisherServices::Instance();
  if (!publisher) return;
  vl::Ref<vl::Component> alive(&requester);
  publisher->ShowRewardedAd([alive, grant = std::move(grant), refresh = std::move(refresh)](bool watched) {
    if (!alive.Get()) return;
    if (watched) grant();
    refresh();
  });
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
