/*
 * Finds the currency that zone prices are compared with, going from the level's player to its
 * vehicle controller.
 */
#include "game/zones/zone_coins.h"

#include "game/digging/vehicle/player.h"
#include "game/digging/vehicle/player_controller.h"
#include "game/digging/vehicle/player_logic.h"
#include "game/economy/currency.h"
#include "game/economy/currency_assets.h"

namespace game {

PlayerController* ZoneVehicle() {
  const PlayerLogic* logic = PlayerLogic::Instance;
  const Player* player = logic ? logic->player() : nullptr;
  return player ? player->Controller.Get() : nullptr;
}

Currency* ZoneCoins() {
  // A missing player, controller or controller currency leads to the shared asset, so the lookup
  // also works before a vehicle exists.
  if (const PlayerController* controller = ZoneVehicle(); controller && controller->coinsCurrency)
    return controller->coinsCurrency;
  return CurrencyAssets::Find("Coins");
}

int ZoneCoinsCount() {
  const Currency* coins = ZoneCoins();
  return coins ? coins->Count() : 0;
}

}  // namespace game
