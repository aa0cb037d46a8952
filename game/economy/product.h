#pragma once
// Products: a price paired with a reward and a look. Shop items, unlockable items, quest rewards and scene
// buttons (MonoProduct) are built on them.
//
//   "Product": { "Price": {"type": "CurrencyPrice", "Currency": "Coins", "Count": 120},
//                "Reward": {"type": "UnlockSkin", "SkinData": "Racer"},
//                "VisualInfo": {"Name": "Racer", "backgroundColor": "#FFD54FFF"} }
#include <glm/vec4.hpp>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/ui/ui_event.h"
#include "game/economy/icon.h"
#include "game/economy/price.h"
#include "game/economy/reward.h"

namespace game {

class IProduct {
 public:
  virtual ~IProduct() = default;
  virtual bool CanBuy() const = 0;
  virtual bool IsLocked() const = 0;
  virtual bool TryBuy() = 0;
};

struct ProductVisualInfo {
  std::string Name;
  ::game::Icon Icon;
  glm::vec4 backgroundColor{1.0f};
  bool needDescription = false;
  std::string description;
};

class Product final : public IProduct {
 public:
  std::unique_ptr<IReward> Reward;
  std::unique_ptr<IPrice> Price;
  ProductVisualInfo VisualInfo;

  // No price, or an unlockable reward that says it is locked (a skin already open, an object not yet
  // taken): see IUnlockableReward.
  bool IsLocked() const override;
  bool CanBuy() const override;  // a price that can be paid, and not locked
  // Pays, then grants; false with nothing changed when it cannot be bought.
  bool TryBuy() override;
  // Grants without paying (after a rewarded advertisement); logs "Product buy free called".
  void BuyFree();
};

struct ProductEvents {
  vl::UiEvent Buy;
  vl::UiEvent CannotBuy;
  vl::UiEvent CanBuy;
};

// A product behind a scene button.
class MonoProduct : public vl::Component {
 public:
  ::game::Product Product;
  ProductEvents Events;

  // Raises CanBuy or CannotBuy by the product's CanBuy, and returns it.
  bool CanBuy();
  // Buys when the product can be bought (its price payable and it not locked), then raises Buy; otherwise
  // changes nothing. Returns whether it bought. A reward already owned is never charged for again.
  bool Buy();
};

}  // namespace game
