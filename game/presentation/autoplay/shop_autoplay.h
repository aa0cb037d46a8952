#pragma once
// ShopAutoplay: the shopping part of the autoplay loop, beside the level's DigAutoplay and SellAutoplay.
// After a sale, once the coins pay for the cheapest upgrade still on offer, it takes the stick (both other
// drivers are switched off), drives onto the upgrade building's podium, and when the shop opens presses the
// buy button of the cheapest affordable entry until none is affordable, then the close button; the other
// drivers then take over again and drive off the podium. A shop that opens on its own (the vehicle crossed
// the podium) is shopped and closed the same way. No script on the engine's Input, no upgrade building or no
// vehicle: it does nothing.
//
//   Idle --(selling done, cheapest affordable)--> ToShop --(shop open)--> Shopping --(nothing affordable)-->
//   Idle
#include <glm/vec2.hpp>

#include "engine/core/component.h"
#include "game/digging/vehicle/headway_steering.h"

namespace vl {
class ScriptedInput;
}

namespace game {

class DigAutoplay;
class PlayerUpgradesManager;
class SellAutoplay;
class ShopView;

class ShopAutoplay : public vl::Component {
 public:
  enum class Phase { Idle, ToShop, Shopping };

  float pressInterval = 0.4f;   // seconds between two presses in the shop
  float giveUpSeconds = 40.0f;  // a drive to the building that takes longer is given up
  float stuckSeconds = 1.5f;    // seconds without headway before a sidestep
  float sidestepSeconds = 0.8f;

  Phase phase() const { return phase_; }
  int purchases() const { return purchases_; }
  int visits() const { return visits_; }

  // The entry a person keen on upgrades would press now: the cheapest whose price the coins pay, among the
  // items not sold out; nullptr when there is none.
  static PlayerUpgradesManager* CheapestAffordable(const ShopView& shop);
  // The price of the cheapest step on offer in the shop configuration; -1 when everything is sold out.
  static int CheapestPrice();

  void Update() override;
  void OnDisable() override;

 private:
  vl::ScriptedInput* Script() const;
  void TakeStick(bool take);
  void UpdateToShop(vl::ScriptedInput& script, float dt);
  void UpdateShopping(vl::ScriptedInput& script, ShopView& shop, float dt);

  Phase phase_ = Phase::Idle;
  float elapsed_ = 0.0f;
  float sincePress_ = 0.0f;
  HeadwaySteering steering_;
  bool stickTaken_ = false;
  bool sellWasSelling_ = false;
  int purchases_ = 0;
  int visits_ = 0;
};

}  // namespace game
