/*
 * Buys one shop item and, once that succeeds, records the price paid before the feedback plays.
 */
#include "game/upgrades/shop_handler.h"

#include "game/ground/configs.h"
#include "game/ground/sound_player.h"
#include "game/ground/vibration_manager.h"
#include "game/upgrades/shop_items.h"
#include "game/upgrades/upgrade_stats.h"

namespace game {

bool ShopHandler::TryBuy(ShopItemBase& item) {
  // Read before buying, since a successful purchase can move GetProduct on to the next,
  // differently priced product.
  const Product* product = item.GetProduct();
  const int price = product && product->Price ? product->Price->Count() : 0;
  if (!item.TryBuy()) return false;
  RecordUpgradePurchase(price);
  VibrationManager::Vibrate(ConfigHandler::Game().Vibration.Purchase);
  SoundPlayer::PlaySoundFx("Upgrade_Successful");
  return true;
}

}  // namespace game
