#pragma once
// The coins zone purchases and building upgrades are paid with: the vehicle controller's coin currency when
// it has one, else the "Coins" currency asset. nullptr (logged by the asset store) when neither exists.
namespace game {

class Currency;

Currency* ZoneCoins();
int ZoneCoinsCount();  // 0 without a coin currency

// The vehicle of the current level's controller, for the plots' current-zone link; nullptr without one.
class PlayerController;
PlayerController* ZoneVehicle();

}  // namespace game
