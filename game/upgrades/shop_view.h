#pragma once
// ShopView: the upgrade shop's screen. Its first stage builds one category presenter per configured
// category (ShopConfig); it opens on the bus event _openEventName ("OpenShop", raised by the upgrade
// building), refreshing its entries once per opening; its close button hands the vehicle back through the
// upgrade building that opened it (the building hands its close operation down with SetBuilding) and the
// building closes the screen with "CloseShop"; opened without a building, it just closes. While shown
// it reads out the vehicle's dig force: "Your power: " and the force rounded to the nearest whole number,
// halves to even (12.5 shows 12, 13.5 shows 14).
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/template_ref.h"
#include "game/ground/async_mono.h"
#include "game/ground/events/dispose.h"

namespace vl {
class GameObject;
class UiButton;
class UiText;
}  // namespace vl

namespace game {

class UpgradableShopItem;
class UpgradeableShopItemDisplay;
struct ShopConfig;

// One category of the shop: a list of item displays that can be refreshed.
class BaseShopCategoryPresenter : public vl::Component {
 public:
  virtual void Clear() {}
  virtual void UpdateItemsInfo() {}
};

// The entries of one category: a display made from _itemTemplate per upgradable item, stacked downwards
// under _parent every _spacing reference pixels.
class UpgradeCategoryPresenter final : public BaseShopCategoryPresenter {
 public:
  vl::TemplateRef _itemTemplate;  // an object carrying an UpgradeableShopItemDisplay
  vl::Ref<vl::GameObject> _parent;
  float _spacing = 120.0f;  // reference pixels from one entry's top to the next
  std::vector<vl::Ref<UpgradeableShopItemDisplay>> _displays;

  void Init(std::vector<UpgradableShopItem>& items);
  void Clear() override;  // destroys every display
  void UpdateItemsInfo() override;
  UpgradeableShopItemDisplay* DisplayOf(const UpgradableShopItem& item) const;
};

// "Your power: " followed by a whole number, rewritten only when the number changes.
struct PlayerPowerPresenter {
  std::string _prefix = "Your power: ";
  vl::Ref<vl::UiText> _text;

  void UpdateInfo(float value);
  static long long Rounded(float value);  // nearest whole number, halves to even

 private:
  long long shown_ = -1;
  bool hasShown_ = false;
};

class ShopView : public AsyncMono {
 public:
  static ShopView* Instance;  // the shop of the game scene; nullptr when there is none

  // ---- Authored -------------------------------------------------------------------------------------------
  PlayerPowerPresenter _power;
  std::vector<vl::Ref<BaseShopCategoryPresenter>> _categories;  // one per configured category, in order
  vl::Ref<vl::GameObject> _root;                                // the screen's panel
  vl::Ref<vl::UiButton> _closeButton;                           // runs Disable
  std::string _openEventName = "OpenShop";
  std::string _closeEventName = "CloseShop";

  static const ShopConfig& Config();
  static ShopConfig& Items();  // the same asset, for the entries that buy its products
  bool IsActive() const;       // the panel is shown
  void Show();                 // refreshes the entries and shows the panel, unless already shown
  void UpdateCategories();     // UpdateItemsInfo on every category
  void Disable();              // the close button: the upgrade building closes (or the screen), "Click" plays
  // The building the shop is open for: `close` hands the vehicle back and closes the screen. ClearBuilding
  // forgets it when `owner` is the one set (a building that goes away).
  void SetBuilding(const vl::Component* owner, std::function<void()> close);
  void ClearBuilding(const vl::Component* owner);
  void Close();  // hides the panel
  int showCount() const { return showCount_; }

  void Awake() override;
  void AwakeAsync() override;  // builds the categories from the configuration
  void Update() override;      // the power read-out while shown
  void OnDestroy() override;

 private:
  EventDisposal events_;
  const vl::Component* building_ = nullptr;
  std::function<void()> closeBuilding_;
  unsigned closeListener_ = 0;
  int showCount_ = 0;
};

}  // namespace game
