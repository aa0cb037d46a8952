/*
 * Draws a shop item and turns button presses into purchases, paid or free.
 * UpgradeableShopItemDisplay holds a plain pointer to its item, set by Init, and does nothing
 * useful until then. Both ways of buying change the item first, then refresh the category through
 * Parent, then raise the buy events. PlayerUpgradesManager compares coins with the price every
 * frame and sends a press either to TryBuy or to a rewarded advertisement, whose callback ends in
 * BuyFree.
 */
#include "game/upgrades/shop_item_display.h"

#include <fmt/format.h>

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/services/publisher_services.h"
#include "game/upgrades/shop_handler.h"
#include "game/upgrades/shop_items.h"
#include "game/upgrades/shop_view.h"
#include "game/upgrades/upgrade_stats.h"

namespace game {
namespace {

// Sets a label only when its text changes, reusing the label's own buffer (no allocation once warm).
void SetLabel(vl::UiText* label, std::string_view text) {
  if (label && label->text != text) label->text.assign(text.data(), text.size());
}

}  // namespace

// ============================================== BaseShopItemDisplay =======================================

bool BaseShopItemDisplay::TryBuy(ShopItemBase& item) {
  if (!ShopHandler::TryBuy(item)) return false;
  // Refreshed before onBuy, so listeners find the category already showing the next product. The
  // refresh covers the other entries too, since the coins just spent may put them out of reach.
  if (Parent) Parent->UpdateItemsInfo();
  onBuy.Invoke();
  return true;
}

void BaseShopItemDisplay::BuyItemFree(ShopItemBase& item) {
  // Goes to the item directly and not through ShopHandler, so no price is recorded and its
  // vibration and sound do not play.
  item.BuyFree();
  RecordFreeUpgrade();
  if (Parent) Parent->UpdateItemsInfo();
  onBuy.Invoke();
}

// ============================================== UpgradeableShopItemDisplay ================================

void UpgradeableShopItemDisplay::Init(UpgradableShopItem& data) {
  Data = &data;
  UpdateInfo();
}

ShopItemBase* UpgradeableShopItemDisplay::Item() const { return Data; }

void UpgradeableShopItemDisplay::UpdateInfo() {
  if (!Data) return;
  // For a sold-out item GetProduct still gives the last product, so its name and icon stay on
  // screen.
  UpdateInfo(Data->GetProduct());
  ProcessEvents();
}

void UpgradeableShopItemDisplay::UpdateInfo(const Product* product) {
  if (product) {
    ApplyIcon(product->VisualInfo.Icon, _graphics.icon.Get());
    if (vl::UiImage* background = _graphics.background.Get())
      background->color = product->VisualInfo.backgroundColor;
    SetLabel(_graphics.name.Get(), product->VisualInfo.Name);
    if (vl::UiText* description = _graphics.description.Get()) {
      description->gameObject().SetActive(product->VisualInfo.needDescription);
      SetLabel(description, product->VisualInfo.description);
    }
  }
  // Three outcomes: the price while something is left to buy, "MAX" once sold out, and an empty
  // label for a product without a Price. Clearing keeps the string's capacity, so later refreshes
  // can reuse it.
  priceText_.clear();
  if (product && product->Price && Data && !Data->IsSoldOut())
    fmt::format_to(std::back_inserter(priceText_), "{}", product->Price->Count());
  else if (Data && Data->IsSoldOut())
    priceText_ = "MAX";
  SetLabel(_graphics.price.Get(), priceText_);
  if (!Data) return;
  if (vl::UiImage* bar = _progressVisualizer.Get()) bar->fillAmount = Data->Progress();
  progressText_.clear();
  // The first number is how many products are bought: with two of five bought the label reads
  // "2/5".
  fmt::format_to(std::back_inserter(progressText_), "{}/{}", Data->LastProductIndex(), Data->ProductCount());
  SetLabel(_progressText.Get(), progressText_);
}

void UpgradeableShopItemDisplay::ProcessEvents() {
  if (!Data) return;
  vl::GameObject* locker = _locker.Get();
  // IsLocked is also true for a sold-out item, so that case raises onLock and shows the locker.
  // The return keeps the affordability events for entries that can still be sold.
  if (Data->IsLocked()) {
    if (locker) locker->SetActive(true);
    _events.onLock.Invoke();
    return;
  }
  if (locker) locker->SetActive(false);
  (Data->CanBuy() ? _events.onUnlock : _events.onCantBuy).Invoke();
}

bool UpgradeableShopItemDisplay::TryBuy() {
  // The qualified name is needed: the base overload is hidden by this one. It raises the base
  // onBuy first, and _events.onBuy follows only on success.
  if (!Data || !BaseShopItemDisplay::TryBuy(*Data)) return false;
  _events.onBuy.Invoke();
  return true;
}

void UpgradeableShopItemDisplay::BuyFree() {
  if (!Data) return;
  BuyItemFree(*Data);
  _events.onBuy.Invoke();
}

// Repeats the lock events only; labels and bar keep what the last UpdateInfo gave them.
void UpgradeableShopItemDisplay::OnEnable() { ProcessEvents(); }

// ============================================== PlayerUpgradesManager =====================================

bool PlayerUpgradesManager::OffersAd() const {
  const UpgradeableShopItemDisplay* display = upgradeableShopItemDisplay.Get();
  UpgradableShopItem* item = display ? display->GetData() : nullptr;
  // Tested before GetProduct, which would hand back the last product of a sold-out item and let an
  // offer show for it.
  if (!item || item->IsSoldOut()) return false;
  const Product* product = item->GetProduct();
  return product && product->Price && !product->Price->IsCanBuy();
}

void PlayerUpgradesManager::Update() {
  // Polled each frame, so coins gained or spent anywhere are noticed without an event. The marker
  // is switched only on a change.
  const bool offer = OffersAd();
  if (vl::GameObject* marker = buyForAdsTransform.Get())
    if (marker->activeSelf() != offer) marker->SetActive(offer);
  if (vl::UiButton* button = _button.Get()) {
    button->normalColor = offer ? unaffordableColor : buyColor_;
    button->interactable = !(offer && _adButton);  // with an offer beside it, a short buy takes no press
  }
}

void PlayerUpgradesManager::Upgrade() {
  UpgradeableShopItemDisplay* display = upgradeableShopItemDisplay.Get();
  if (!display) return;
  const vl::GameObject* marker = buyForAdsTransform.Get();
  // The marker shows what the player saw when pressing, so it decides the branch. WatchAd asks
  // OffersAd again, so if the coins have arrived since, no advertisement starts.
  const bool offerAd = marker ? marker->activeSelf() : OffersAd();
  if (!offerAd) {
    display->TryBuy();
    return;
  }
  if (!_adButton) WatchAd();  // one button for both; else the offer has its own and buy pays only
}

void PlayerUpgradesManager::WatchAd() {
  if (!OffersAd()) return;
  PublisherServices* services = PublisherServices::Instance();
  // One request at a time: further presses are dropped until the callback clears adPending_.
  if (!services || adPending_) return;
  // Set before the request, so that a callback arriving at once would clear it and not be
  // overwritten afterwards.
  adPending_ = true;
  ++adsRequested_;
  // Held as a Ref and not as a bare this, because the callback can outlive the component.
  vl::Ref<PlayerUpgradesManager> self(this);
  services->ShowRewardedAd([self](bool success) {
    PlayerUpgradesManager* manager = self.Get();
    if (!manager) return;  // the shop was rebuilt while the advertisement played
    // Cleared on failure as well, or one failed advertisement would block all later ones.
    manager->adPending_ = false;
    if (!success) return;
    // Grants the product on offer now, which need not be the one shown when the advertisement was
    // requested.
    if (UpgradeableShopItemDisplay* shown = manager->upgradeableShopItemDisplay.Get()) shown->BuyFree();
  });
}

void PlayerUpgradesManager::Awake() {
  if (vl::UiButton* button = _button.Get()) {
    // Must be taken before the first Update, which overwrites normalColor and could otherwise
    // leave unaffordableColor as the buy colour.
    buyColor_ = button->normalColor;
    clickListener_ = button->onClick.AddListener([this] { Upgrade(); });
  }
  if (vl::UiButton* offer = _adButton.Get()) adListener_ = offer->onClick.AddListener([this] { WatchAd(); });
}

void PlayerUpgradesManager::OnDestroy() {
  // The listeners capture this, so they have to go before the component does; a button that is
  // already gone is skipped.
  if (vl::UiButton* button = _button.Get()) button->onClick.RemoveListener(clickListener_);
  if (vl::UiButton* offer = _adButton.Get()) offer->onClick.RemoveListener(adListener_);
}

VL_REGISTER(ShopItemDisplay) {
  vl::Record<ShopItemGraphics>("ShopItemGraphics")
      .Field("icon", &ShopItemGraphics::icon)
      .Field("background", &ShopItemGraphics::background)
      .Field("price", &ShopItemGraphics::price)
      .Field("name", &ShopItemGraphics::name)
      .Field("description", &ShopItemGraphics::description);
  vl::ComponentClass<BaseShopItemDisplay>("BaseShopItemDisplay");
  // Data and _events are not registered: the item arrives through Init.
  vl::ComponentClass<UpgradeableShopItemDisplay>("UpgradeableShopItemDisplay")
      .Base<BaseShopItemDisplay>()
      .Field("_graphics", &UpgradeableShopItemDisplay::_graphics)
      .Field("_progressVisualizer", &UpgradeableShopItemDisplay::_progressVisualizer)
      .Field("_progressText", &UpgradeableShopItemDisplay::_progressText)
      .Field("_locker", &UpgradeableShopItemDisplay::_locker);
  vl::ComponentClass<PlayerUpgradesManager>("PlayerUpgradesManager")
      .Field("buyForAdsTransform", &PlayerUpgradesManager::buyForAdsTransform)
      .Field("upgradeableShopItemDisplay", &PlayerUpgradesManager::upgradeableShopItemDisplay)
      .Field("_button", &PlayerUpgradesManager::_button)
      .Field("_adButton", &PlayerUpgradesManager::_adButton)
      .Field("unaffordableColor", &PlayerUpgradesManager::unaffordableColor);
}

}  // namespace game
