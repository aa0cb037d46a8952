#pragma once
// The shop's items and its configuration.
//
//   Configs/ShopConfig.json
//   { "Categories": [ { "Name": "Vehicle", "Upgrades": [
//       { "Name": "Speed", "Products": [ { "Price": {...}, "Reward": {"type": "CustomEventReward", ...},
//                                          "VisualInfo": {...} }, ... ] } ] } ] }
//
// An upgradable item is an ordered series of products of which the next is on offer. Its bought count b is
// stored under "shop." + Name (int, default 0); b reaching the number of products means sold out (the last
// product stays on display). A stored count below 0 or above the number of products (an edited preference,
// a list shortened by an update) is read clamped and logged once, so it never indexes out of range; an item
// with no products is sold out from the start.
#include <cstdint>
#include <string>
#include <vector>

#include "game/economy/product.h"
#include "game/ground/object_config.h"

namespace game {

class ISelected {
 public:
  virtual ~ISelected() = default;
  virtual void Select() = 0;
  virtual void Deselect() = 0;
  virtual bool IsSelected() const = 0;
};

class ShopItemBase {
 public:
  ShopItemBase() = default;
  ShopItemBase(ShopItemBase&&) noexcept = default;  // items live in the configuration's lists
  ShopItemBase& operator=(ShopItemBase&&) noexcept = default;
  virtual ~ShopItemBase() = default;
  std::string Name;  // the item's asset name
  ISelected* Selected = nullptr;

  virtual Product* GetProduct() = 0;  // the product on offer (nullptr: none)
  virtual void BuyFree() = 0;         // grants the product on offer without paying
  virtual bool CanBuy() const = 0;
  virtual bool IsLocked() const = 0;
  virtual bool TryBuy() = 0;  // pays and grants; false with nothing changed when it cannot
};

// A single product (a skin).
class ShopItem final : public ShopItemBase {
 public:
  ::game::Product Product;

  ::game::Product* GetProduct() override { return &Product; }
  void BuyFree() override { Product.BuyFree(); }
  bool CanBuy() const override { return Product.CanBuy(); }
  bool IsLocked() const override { return Product.IsLocked(); }
  bool TryBuy() override { return Product.TryBuy(); }
};

class UpgradableShopItem final : public ShopItemBase {
 public:
  static constexpr const char* kPrefsPrefix = "shop.";

  std::vector<::game::Product> Products;  // in the order they are offered

  const std::string& PrefsKey() const;  // "shop.Speed"; made once, read every frame by the buy buttons
  int LastProductIndex() const;         // b, the bought count, clamped to [0, number of products]
  int ProductCount() const { return static_cast<int>(Products.size()); }
  bool IsSoldOut() const { return LastProductIndex() >= ProductCount(); }
  // b / number of products rounded to one decimal (2 of 3 shows 0.7); 1 for an item without products.
  float Progress() const;

  ::game::Product* GetProduct() override;  // Products[min(b, length - 1)]; nullptr without products
  void BuyFree() override;                 // when not sold out: grants the current product, b + 1
  bool CanBuy() const override;            // not sold out and the current product can be bought
  bool IsLocked() const override;          // sold out, or the current product is locked
  bool TryBuy() override;                  // not sold out and the product bought: b + 1

 private:
  void SetBought(int count);
  mutable bool reportedCount_ = false;
  mutable std::string key_;
};

struct ShopItemsCategory {
  std::string Name;
  std::vector<UpgradableShopItem> Upgrades;
};

struct ShopConfig : ObjectConfig {
  std::vector<ShopItemsCategory> Categories;

  // The places where the data is unusable or odd (an item without products, prices that fall along an
  // item's series), e.g. "Categories[0].Upgrades[1] (Teeth): product 2 costs 40, less than product 1 (60)".
  std::vector<std::string> FindProblems() const;
  void CheckOnce() const;  // logs FindProblems once per process, naming Configs/ShopConfig.json
  UpgradableShopItem* FindItem(const std::string& name);
};

}  // namespace game
