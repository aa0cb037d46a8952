#pragma once
// ZoneSaler: the purchase of a zone with coins. Bought once, for good: the key lockerId + "_key" holds 1 and
// the coins leave in the same frame, so both reach the preferences store in one commit. The generator and
// cleaner buy their zone for free when their own saved state says it was bought.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace vl {
class GameObject;
class UiText;
}  // namespace vl

namespace game {

class ZoneLocker;

// A price shown over a plot that is offered for sale.
class GuiZonePriceBubble : public vl::Component {
 public:
  vl::Ref<vl::UiText> priceLabel;
  vl::Ref<vl::GameObject> root;  // what Show and Hide switch; the bubble's own object when unset

  void SetPrice(int count);
  void Show();
  void Hide();
  bool IsShown() const;
};

class ZoneSaler : public vl::Component {
 public:
  static constexpr int32_t kDefaultSalePrice = 500;

  vl::Ref<ZoneLocker> zoneLocker;
  vl::Ref<GuiZonePriceBubble> priceBubble;
  int32_t salePrice = kDefaultSalePrice;  // coins
  bool isSaled = false;

  // Free: marks bought without writing the key (the caller's own state holds it). Paid: with enough coins,
  // writes the key, marks bought, hides the zone panel and takes the coins; else changes nothing. Either
  // way the locker is checked again. Returns whether the zone is bought afterwards.
  bool TrySale(bool isSaleFree);
  int32_t GetSalePrice() const { return salePrice; }
  bool GetIsSaled() const { return isSaled; }
  bool CanAfford() const;

  void Awake() override;   // a zone with no price is reported and gets the default one
  void Start() override;   // the price on the bubble; a stored purchase is taken back
  void Update() override;  // the bubble shows exactly while the zone is offered
};

}  // namespace game
