/*
 * Tracks how far each upgradable item has been bought and checks the shop configuration for
 * mistakes. One number per item, kept in Prefs, drives everything: it is both the count of
 * products bought and the index of the next one for sale. Buying asks that product to pay and
 * grant, then SetBought stores the count plus one. Methods that index Products by it test
 * IsSoldOut first, because a full count points one past the end.
 */
#include "game/upgrades/shop_items.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "game/toolkit/prefs.h"

namespace game {

const std::string& UpgradableShopItem::PrefsKey() const {
  // Built on first use and then kept, so Name must be final before anything asks for the count.
  if (key_.empty()) key_ = kPrefsPrefix + Name;  // names are set once, when the configuration loads
  return key_;
}

int UpgradableShopItem::LastProductIndex() const {
  const int stored = Prefs().GetInt(PrefsKey(), 0);
  // With five products, a stored 2 means products 0 and 1 are bought and 2 is on offer. A stored 7
  // is read as 5, sold out, and a negative value as 0. The stored value itself is left alone here.
  const int count = std::clamp(stored, 0, ProductCount());
  if (count != stored && !reportedCount_) {
    // Reported once per item object, since displays ask for the count on every refresh.
    reportedCount_ = true;
    vl::LogError("shop item " + Name + ": the stored count " + std::to_string(stored) + " under '" +
                 PrefsKey() + "' lies outside 0.." + std::to_string(ProductCount()) + "; " +
                 std::to_string(count) + " counts as bought");
  }
  return count;
}

float UpgradableShopItem::Progress() const {
  // An empty list counts as complete, which also avoids dividing by zero.
  if (Products.empty()) return 1.0f;
  const float share = static_cast<float>(LastProductIndex()) / static_cast<float>(ProductCount());
  // Rounded to tenths: one of three bought gives 0.3, two of three give 0.7.
  return std::round(share * 10.0f) / 10.0f;
}

Product* UpgradableShopItem::GetProduct() {
  if (Products.empty()) return nullptr;
  // Held to the last index: with five of five bought, min(5, 4) gives product 4. The pointer leads
  // into Products, so it lasts only while that vector is unchanged.
  return &Products[static_cast<size_t>(std::min(LastProductIndex(), ProductCount() - 1))];
}

bool UpgradableShopItem::CanBuy() const {
  if (IsSoldOut()) return false;
  return Products[static_cast<size_t>(LastProductIndex())].CanBuy();
}

bool UpgradableShopItem::IsLocked() const {
  // Sold out counts as locked, which is what makes the display put its locker over a finished
  // item.
  if (IsSoldOut()) return true;
  return Products[static_cast<size_t>(LastProductIndex())].IsLocked();
}

void UpgradableShopItem::SetBought(int count) {
  Prefs().SetInt(PrefsKey(), std::clamp(count, 0, ProductCount()));
  // Something bought or claimed (an upgrade for an advertisement, a day's reward) may change no currency,
  // so nothing else asks for its commit: a crash must not take it back either.
  Prefs().CommitSoon();
}

bool UpgradableShopItem::TryBuy() {
  if (IsSoldOut()) return false;
  // A refused purchase leaves the count as it was; only a paid product moves the item on.
  const int bought = LastProductIndex();
  if (!Products[static_cast<size_t>(bought)].TryBuy()) return false;
  // The price, the upgrade's level (raised by the reward) and this count are all set before the store's
  // next commit: they reach the file together or not at all.
  SetBought(bought + 1);
  return true;
}

void UpgradableShopItem::BuyFree() {
  if (IsSoldOut()) return;
  const int bought = LastProductIndex();
  // No affordability test: the next product is granted whatever the player holds.
  Products[static_cast<size_t>(bought)].BuyFree();
  SetBought(bought + 1);
}

std::vector<std::string> ShopConfig::FindProblems() const {
  std::vector<std::string> problems;
  for (size_t c = 0; c < Categories.size(); ++c)
    for (size_t u = 0; u < Categories[c].Upgrades.size(); ++u) {
      const UpgradableShopItem& item = Categories[c].Upgrades[u];
      const std::string place =
          "Categories[" + std::to_string(c) + "].Upgrades[" + std::to_string(u) + "] (" + item.Name + ")";
      if (item.Name.empty())
        problems.push_back(place + ": no Name, so its bought count has no key of its own");
      if (item.Products.empty()) {
        problems.push_back(place + ": no Products; it shows as sold out");
        continue;
      }
      for (size_t p = 0; p < item.Products.size(); ++p) {
        const Product& product = item.Products[p];
        if (!product.Price) problems.push_back(place + ": product " + std::to_string(p) + " has no Price");
        if (!product.Reward) problems.push_back(place + ": product " + std::to_string(p) + " has no Reward");
        // Prices are compared only between neighbours that both have one. Prices 100, 250, 200
        // report product 2 as cheaper than product 1; equal prices pass.
        if (p == 0 || !product.Price || !item.Products[p - 1].Price) continue;
        const int now = product.Price->Count();
        const int before = item.Products[p - 1].Price->Count();
        if (now < before)
          problems.push_back(place + ": product " + std::to_string(p) + " costs " + std::to_string(now) +
                             ", less than product " + std::to_string(p - 1) + " (" + std::to_string(before) +
                             ")");
      }
    }
  return problems;
}

void ShopConfig::CheckOnce() const {
  // Shared by all ShopConfig objects: the first call in the process does the check and later calls
  // return at once.
  static bool checked = false;
  if (checked) return;
  checked = true;
  for (const std::string& problem : FindProblems()) vl::LogError("Configs/ShopConfig.json: " + problem);
}

// The first match in category order wins, and null means no such name. The pointer leads into the
// category's vector, so resizing it makes the pointer invalid.
UpgradableShopItem* ShopConfig::FindItem(const std::string& name) {
  for (ShopItemsCategory& category : Categories)
    for (UpgradableShopItem& item : category.Upgrades)
      if (item.Name == name) return &item;
  return nullptr;
}

// Only configuration is registered; the bought count is not part of it and stays in Prefs.
VL_REGISTER(ShopItems) {
  vl::Record<UpgradableShopItem>("UpgradableShopItem")
      .Field("Name", &UpgradableShopItem::Name)
      .Field("Products", &UpgradableShopItem::Products);
  vl::Record<ShopItemsCategory>("ShopItemsCategory")
      .Field("Name", &ShopItemsCategory::Name)
      .Field("Upgrades", &ShopItemsCategory::Upgrades);
  vl::Record<ShopConfig>("ShopConfig").Base<ObjectConfig>().Field("Categories", &ShopConfig::Categories);
}

}  // namespace game
