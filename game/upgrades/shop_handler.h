#pragma once
// ShopHandler: the one way a shop entry is bought with its price: the item pays and grants, then the buy
// vibration (GameConfig Vibration.Purchase) and the sound "Upgrade_Successful" confirm it.
namespace game {

class ShopItemBase;

struct ShopHandler {
  static bool TryBuy(ShopItemBase& item);  // false, with nothing played or changed, when it cannot be bought
};

}  // namespace game
