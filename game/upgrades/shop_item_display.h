#pragma once
// The shop's entries on screen. A display shows one item: the product on offer (name, icon, background,
// price), for an upgradable item its progress bar (bought / products, one decimal), and a locker panel over
// a sold-out or locked entry. It raises onLock, onUnlock (affordable) or onCantBuy each time it refreshes
// and whenever it is enabled, and onBuy after a purchase.
//
// PlayerUpgradesManager sits beside the display as its buy button. With too few coins for the product on
// offer the offer (buyForAdsTransform) shows and the buy button turns unaffordableColor. With an offer
// button of its own (_adButton) the two are separate: buy pays and does nothing while the coins fall short,
// the offer asks for a rewarded advertisement; without one, pressing buy asks for it. A watched
// advertisement grants the product free, a failed one changes nothing.
#include <glm/vec4.hpp>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/ui_event.h"

namespace vl {
class GameObject;
class UiButton;
class UiImage;
class UiText;
}  // namespace vl

namespace game {

class BaseShopCategoryPresenter;
class Product;
class ShopItemBase;
class UpgradableShopItem;

struct ShopItemDisplayEvents {
  vl::UiEvent onLock;
  vl::UiEvent onUnlock;
  vl::UiEvent onCantBuy;
  vl::UiEvent onBuy;
};

struct ShopItemGraphics {
  vl::Ref<vl::UiImage> icon;
  vl::Ref<vl::UiImage> background;
  vl::Ref<vl::UiText> price;
  vl::Ref<vl::UiText> name;
  vl::Ref<vl::UiText> description;
};

class BaseShopItemDisplay : public vl::Component {
 public:
  vl::UiEvent onBuy;
  BaseShopCategoryPresenter* Parent = nullptr;

  void SetParent(BaseShopCategoryPresenter* parent) { Parent = parent; }
  virtual void UpdateInfo() = 0;
  // ShopHandler::TryBuy; on success the whole category refreshes and onBuy fires.
  bool TryBuy(ShopItemBase& item);
  void BuyItemFree(ShopItemBase& item);  // grants without paying, refreshes, fires onBuy
  void FireBuyEvent() { onBuy.Invoke(); }
  virtual ShopItemBase* Item() const = 0;
};

class UpgradeableShopItemDisplay final : public BaseShopItemDisplay {
 public:
  ShopItemGraphics _graphics;
  vl::Ref<vl::UiImage> _progressVisualizer;  // horizontal fill = progress
  vl::Ref<vl::UiText> _progressText;         // "2/5"; optional
  vl::Ref<vl::GameObject> _locker;           // shown over a sold-out entry
  ShopItemDisplayEvents _events;
  UpgradableShopItem* Data = nullptr;

  void Init(UpgradableShopItem& data);  // stores it and UpdateInfo
  void UpdateInfo() override;           // the product on offer, the progress, then the lock events
  void UpdateInfo(const Product* product);
  void ProcessEvents();
  bool TryBuy();
  void BuyFree();
  ShopItemBase* Item() const override;
  UpgradableShopItem* GetData() const { return Data; }

  void OnEnable() override;  // the lock events again

 private:
  std::string priceText_;
  std::string progressText_;
};

class PlayerUpgradesManager final : public vl::Component {
 public:
  vl::Ref<vl::GameObject> buyForAdsTransform;  // the "watch an ad" marker on the button
  vl::Ref<UpgradeableShopItemDisplay> upgradeableShopItemDisplay;
  vl::Ref<vl::UiButton> _button;    // runs Upgrade
  vl::Ref<vl::UiButton> _adButton;  // the offer's own button (on buyForAdsTransform); runs WatchAd
  // The button's colour while the coins fall short (the offer is then the way to pay): unlike the buy
  // colour, so a player sees at once which steps the coins pay.
  glm::vec4 unaffordableColor{0.56f, 0.6f, 0.66f, 1.0f};

  void Upgrade();  // buy with coins; without an offer button of its own, the advertisement when it shows
  void WatchAd();  // the advertisement for the product on offer, while the coins fall short
  bool OffersAd() const;
  int adsRequested() const { return adsRequested_; }

  void Awake() override;
  void Update() override;  // the ad marker follows the coins against the product's price
  void OnDestroy() override;

 private:
  unsigned clickListener_ = 0;
  unsigned adListener_ = 0;
  glm::vec4 buyColor_{1.0f};  // the button's authored colour, taken at Awake
  int adsRequested_ = 0;
  bool adPending_ = false;
};

}  // namespace game
